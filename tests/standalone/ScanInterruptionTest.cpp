// A quit that has to end the process while the scan is trying a plug-in file: whichever way it ends (the
// scan's wait for the file runs out, or a second quit signal ends it at once), the scan hears which file it
// was trying, wherever in that file the scan thread is held. JUCE's pedal file names the file from just
// before its plug-in's code runs until just after, so the scan must be told even outside that code.
#include "QuickExit.h"
#include "ScanInterruption.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <thread>

namespace
{
void beginScanThatPrintsWhatItNotes()
{
    ScanInterruption::scanBegins ([] (const juce::String& file)
                                  {
                                      std::fprintf (stderr, "NOTED %s\n", file.toRawUTF8());
                                      std::fflush (stderr);
                                  });
}
}

TEST (ScanInterruptionDeathTest, AQuickExitTellsTheScanWhichFileItWasTrying)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    struct Case
    {
        const char* what;
        std::function<void()> endTheProcess;   // while the file is being tried
        std::function<bool (int)> endedAsItShould;
    };
    const Case cases[] = {
        { "the wait for the file runs out",
          [] { ScanInterruption::requestStop(); std::this_thread::sleep_for (std::chrono::seconds (10)); },
          ::testing::ExitedWithCode (1) },
        { "a second quit signal",
          [] { ScanInterruption::requestStop(); QuickExit::endBySignal (SIGINT); },
          ::testing::KilledBySignal (SIGINT) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EXIT ({
                         beginScanThatPrintsWhatItNotes();
                         ScanInterruption::fileBegins ("/plugins/Slow Plugin.so");
                         c.endTheProcess();
                     },
                     c.endedAsItShould, "NOTED /plugins/Slow Plugin.so");
    }
}
