// The program's shut-down held up while a note sounds on its MIDI output: a block stuck in the hosted
// instrument keeps the window from letting its player go (JUCE's player waits for the block). A quit signal
// then ends the program at once, by that signal, after the notes on the MIDI output have ended, whether the
// quit began with a signal or with the window's close request. So does a signal while the instrument takes
// its time to release (the notes ended before). Should the MIDI device itself not return, so that even the
// notes' end hangs, the next signal ends the program outright.
//
// The program is the shut-down probe (ShutdownProbe.cpp): the program's own application, window, holder
// and processor, on a tone device, with a MIDI device that is a file and the stalling test synth hosted.
//
// The hold-ups last a minute, far longer than the test waits for the program's end: a program that ends
// only once its hold-up is over is still running when that wait runs out, so the wait can allow for a
// loaded machine.
#include "FileMidiDevice.h"
#include "RunningProgram.h"
#include "TemporaryHome.h"
#include "X11Windows.h"

#include <juce_core/juce_core.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace std::chrono_literals;
using tovra_test::waitFor;

namespace
{
enum class HeldUpBy { blockInInstrument, instrumentRelease, midiDevice };
enum class FirstQuit { sigterm, sigint, closeRequest };

struct Case
{
    const char* what;
    HeldUpBy heldUpBy;
    FirstQuit firstQuit;
    std::vector<int> signalsThen;   // during the held-up shut-down; the last one ends the program
    bool notesEnd;                  // the MIDI device's last message for every note is its note-off
};

const Case cases[] = {
    { "SIGTERM, then SIGINT while a block is stuck in the instrument",
      HeldUpBy::blockInInstrument, FirstQuit::sigterm, { SIGINT }, true },
    { "SIGINT, then SIGTERM while a block is stuck in the instrument",
      HeldUpBy::blockInInstrument, FirstQuit::sigint, { SIGTERM }, true },
    { "the close request, then SIGTERM while a block is stuck in the instrument",
      HeldUpBy::blockInInstrument, FirstQuit::closeRequest, { SIGTERM }, true },
    { "the close request, then SIGHUP while a block is stuck in the instrument",
      HeldUpBy::blockInInstrument, FirstQuit::closeRequest, { SIGHUP }, true },
    { "SIGTERM, then SIGINT while the instrument releases",
      HeldUpBy::instrumentRelease, FirstQuit::sigterm, { SIGINT }, true },
    { "SIGTERM, then SIGTERM that the MIDI device holds up, then SIGINT",
      HeldUpBy::midiDevice, FirstQuit::sigterm, { SIGTERM, SIGINT }, false },
};

class ShutdownSignals : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "no X display";
    }

    // A home whose known-plug-in list makes the program scan, and find the stalling synth, at start.
    static void prepareHome (const juce::File& home, bool withInstrument)
    {
        const auto presets = home.getChildFile ("Music/Tovra");
        ASSERT_TRUE (presets.createDirectory());
        ASSERT_TRUE (presets.getChildFile ("tovra.ext").replaceWithText ("<?xml version=\"1.0\"?>\n<KNOWNPLUGINS/>\n"));
        ASSERT_TRUE (home.getChildFile ("vst").createDirectory());
        if (withInstrument)
        {
            ASSERT_TRUE (juce::File (TOVRA_FIXTURE_DIR).getChildFile ("vst3/TovraStallingSynth.vst3")
                             .copyDirectoryTo (home.getChildFile (".vst3/TovraStallingSynth.vst3")));
        }
    }
};
} // namespace

TEST_F (ShutdownSignals, ASignalDuringAHeldUpShutDownEndsTheProgramAfterTheNotesOnTheMidiOutput)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        tovra_test::TemporaryFolder homeFolder { "tovra-shutdown-home" };
        const auto& home = homeFolder.path();
        const bool withInstrument = c.heldUpBy != HeldUpBy::midiDevice;
        prepareHome (home, withInstrument);
        const auto device = home.getChildFile ("midi-device.txt");
        const auto output = home.getChildFile ("probe-output.txt");
        const auto said = [&] (const char* line) { return output.loadFileAsString().contains (line); };
        const auto made = [&] (const char* name) { return home.getChildFile (name).existsAsFile(); };

        if (c.heldUpBy == HeldUpBy::midiDevice)
        {
            ASSERT_TRUE (home.getChildFile ("midi-device-stalls").create());   // from its first message on
        }

        tovra_test::RunningProgram::Options options;
        options.environment["HOME"] = home.getFullPathName().toStdString();
        options.environment["VST_PATH"] = home.getChildFile ("vst").getFullPathName().toStdString();
        options.environment["JACK_DEFAULT_SERVER"] = "tovra-no-such-server";
        options.stdoutFile = output.getFullPathName().toStdString();
        options.stderrFile = home.getChildFile ("stderr.txt").getFullPathName().toStdString();
        tovra_test::RunningProgram program (TOVRA_SHUTDOWN_PROBE, options);
        ASSERT_TRUE (program.started());

        ASSERT_TRUE (waitFor ([&] { return device.loadFileAsString().startsWith ("on "); }, 30s))
            << "no note sounds on the MIDI device";
        if (withInstrument)
        {
            ASSERT_TRUE (waitFor ([&] { return said ("INSTRUMENT LOADED"); }, 30s)) << "the instrument was not loaded";
        }

        if (c.heldUpBy == HeldUpBy::blockInInstrument)
        {
            ASSERT_TRUE (home.getChildFile ("instrument-stalls").create());
            ASSERT_TRUE (waitFor ([&] { return made ("instrument-stalled"); }, 30s)) << "no block stuck in the instrument";
        }
        ASSERT_FALSE (tovra_test::notesLeftSounding (device).isEmpty()) << "the note has ended before the quit";

        switch (c.firstQuit)
        {
            case FirstQuit::sigterm: program.signal (SIGTERM); break;
            case FirstQuit::sigint:  program.signal (SIGINT); break;
            case FirstQuit::closeRequest:
                ASSERT_TRUE (waitFor ([&] { return tovra_test::topLevelWindowIsViewable ("Tovra Kelm", program.processId()); }, 30s))
                    << "no main window";
                ASSERT_TRUE (tovra_test::askWindowToClose ("Tovra Kelm", program.processId()));
                break;
        }
        ASSERT_TRUE (waitFor ([&] { return said ("SHUTDOWN BEGINS"); }, 30s)) << "the shut-down did not begin";
        if (c.heldUpBy == HeldUpBy::instrumentRelease)
        {
            ASSERT_TRUE (waitFor ([&] { return made ("instrument-releasing"); }, 30s)) << "the instrument was not released";
        }

        for (size_t i = 0; i + 1 < c.signalsThen.size(); ++i)
        {
            // Taken once the program no longer catches the quit signals itself.
            program.signal (c.signalsThen[i]);
            ASSERT_TRUE (waitFor ([&] { return ! program.catchesSignal (c.signalsThen[i]); }, 30s)) << "signal not taken";
        }

        const int last = c.signalsThen.back();
        EXPECT_EQ (program.quit (tovra_test::endsWithin, last), 128 + last) << "not ended by " << strsignal (last);

        if (c.notesEnd)
        {
            EXPECT_TRUE (tovra_test::notesLeftSounding (device).isEmpty())
                << "left sounding on the MIDI device (channel, note): "
                << tovra_test::notesLeftSounding (device).joinIntoString ("; ") << "\nsent:\n" << device.loadFileAsString();
        }
    }
}
