// The standalone program asked to quit (SIGTERM, SIGINT) while its start-up plug-in scan is inside a
// plug-in's entry point. It ends in time with its files whole. A plug-in that returns in time is
// listed and not noted as dead. One that has not returned a second later (or a second signal) ends the
// process under it; the next start tries it once more, so that a healthy but slow plug-in is listed then.
// One that never returns costs that one more start that must be quit, and is skipped from then on.
#include "RunningProgram.h"
#include "TemporaryHome.h"
#include "X11Windows.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

using tovra_test::endsWithin;
using tovra_test::waitFor;

namespace
{
struct QuitSignal
{
    const char* name;
    int number;
};

const QuitSignal quitSignals[] = { { "SIGTERM", SIGTERM }, { "SIGINT", SIGINT } };

class ScanQuit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "no X display";

        options.environment["HOME"] = home.getFullPathName().toStdString();
        options.environment["VST_PATH"] = vstFolder().getFullPathName().toStdString();
        options.environment["JACK_DEFAULT_SERVER"] = "tovra-no-such-server";
        options.stderrFile = home.getChildFile ("stderr.txt").getFullPathName().toStdString();
    }

    // A home with these plug-ins and an empty known-plug-in list, so that the program scans at start.
    void freshHome (std::initializer_list<const char*> plugins)
    {
        presets().deleteRecursively();
        vstFolder().deleteRecursively();
        ASSERT_TRUE (vstFolder().createDirectory());
        for (auto* name : plugins)
        {
            ASSERT_TRUE (fixture (name).copyFileTo (installed (name))) << name;
            marker (name).deleteFile();
        }
        ASSERT_TRUE (presets().createDirectory());
        ASSERT_TRUE (listFile().replaceWithText ("<?xml version=\"1.0\"?>\n<KNOWNPLUGINS/>\n"));
    }

    static juce::File fixture (const char* name)
    {
        return juce::File (TOVRA_FIXTURE_DIR).getChildFile ("vst").getChildFile (juce::String (name) + ".so");
    }

    juce::File vstFolder() const                 { return home.getChildFile ("vst"); }
    juce::File installed (const char* name) const { return vstFolder().getChildFile (juce::String (name) + ".so"); }
    juce::File marker (const char* name) const   { return home.getChildFile (juce::String (name) + ".entered"); }
    juce::File presets() const                   { return home.getChildFile ("Music/Tovra"); }
    juce::File listFile() const                  { return presets().getChildFile ("tovra.ext"); }
    juce::File pedal() const                     { return presets().getChildFile ("tovra.dead"); }
    juce::File interrupted() const               { return presets().getChildFile ("tovra.interrupted"); }

    // The list file as the program reads it; fails the test when it is not one whole list.
    void readList (juce::KnownPluginList& list) const
    {
        auto xml = juce::parseXML (listFile());
        ASSERT_NE (xml, nullptr) << "tovra.ext is not a whole XML document:\n" << listFile().loadFileAsString();
        ASSERT_TRUE (xml->hasTagName ("KNOWNPLUGINS"));
        list.recreateFromXml (*xml);
    }

    static bool lists (const juce::KnownPluginList& list, const juce::String& name)
    {
        for (auto& d : list.getTypes())
            if (d.name == name)
                return true;
        return false;
    }

    // Starts the program and waits until the scan is inside the entry point of one of `plugins`.
    std::unique_ptr<tovra_test::RunningProgram> startInside (std::initializer_list<const char*> plugins)
    {
        auto program = std::make_unique<tovra_test::RunningProgram> (TOVRA_STANDALONE_PROGRAM, options);
        EXPECT_TRUE (program->started());
        EXPECT_TRUE (waitFor ([&]
                              {
                                  for (auto* name : plugins)
                                      if (marker (name).existsAsFile())
                                          return true;
                                  return false;
                              }, 30s))
            << "the start-up scan never reached the plug-in";
        return program;
    }

    // Sends `signals` one after the other, `pause` apart, so that two of one number are not taken as one.
    static void sendApart (tovra_test::RunningProgram& program, const std::vector<int>& signals,
                           std::chrono::milliseconds pause = 100ms)
    {
        for (const int s : signals)
        {
            program.signal (s);
            std::this_thread::sleep_for (pause);
        }
    }

    // Sends `signals` apart and ends by the last one, as quit() does: the exit code.
    static int quitBy (tovra_test::RunningProgram& program, const std::vector<int>& signals,
                       std::chrono::milliseconds pause = 100ms)
    {
        sendApart (program, { signals.begin(), signals.end() - 1 }, pause);
        return program.quit (endsWithin, signals.back());
    }

    tovra_test::TemporaryFolder homeFolder { "tovra-scanquit-home" };
    const juce::File& home = homeFolder.path();
    tovra_test::RunningProgram::Options options;
};
} // namespace

TEST_F (ScanQuit, QuitWhileAHealthyPluginLoadsEndsInTimeAndMarksNoPluginDead)
{
    for (const auto& signal : quitSignals)
    {
        SCOPED_TRACE (signal.name);
        const auto healthy = { "TovraSlowPluginA", "TovraSlowPluginB", "TovraSlowPluginC", "TovraSlowPluginD" };
        freshHome (healthy);

        {
            auto program = startInside (healthy);
            ASSERT_TRUE (program->stillRunning());
            EXPECT_EQ (program->quit (endsWithin, signal.number), 0) << "did not end cleanly";
        } // a program still running is killed here, as a user would have to

        // The scan stopped after the plug-in it was trying (or the next one, had that just begun when the
        // request came): one that goes on scans all four.
        int entered = 0;
        for (auto* name : healthy)
            entered += marker (name).existsAsFile() ? 1 : 0;
        EXPECT_LE (entered, 2) << "the scan went on after the quit request";

        juce::KnownPluginList list;
        readList (list);
        EXPECT_TRUE (list.getBlacklistedFiles().isEmpty()) << list.getBlacklistedFiles().joinIntoString (", ");
        for (auto* name : healthy)
            EXPECT_FALSE (pedal().loadFileAsString().contains (installed (name).getFullPathName()))
                << "the healthy plug-in " << name << " is noted as dead";
        EXPECT_GE (list.getNumTypes(), 1) << "the plug-in that finished loading was not kept";
    }
}

TEST_F (ScanQuit, APluginThatHangsCostsOneMoreStartAndIsSkippedAfterwards)
{
    // However the user quits: one signal (the scan's wait runs out), or a second one that ends it at once.
    struct Quit
    {
        const char* what;
        std::vector<int> signals;   // 0.2 s apart
        int exitCode;
    };
    const Quit quits[] = {
        { "SIGTERM",            { SIGTERM },         1 },
        { "SIGINT",             { SIGINT },          1 },
        { "SIGINT twice",       { SIGINT, SIGINT },  128 + SIGINT },
        { "SIGTERM, then SIGINT", { SIGTERM, SIGINT }, 128 + SIGINT },
    };

    for (const auto& quit : quits)
    {
        SCOPED_TRACE (quit.what);
        freshHome ({ "TovraHangingPlugin", "TovraSlowPluginA" });
        const auto hanging = installed ("TovraHangingPlugin").getFullPathName();

        // The first start that hangs in it, and the one that tries it again, must be quit.
        for (int start = 0; start < 2; ++start)
        {
            SCOPED_TRACE (start == 0 ? "first start" : "second start");
            marker ("TovraHangingPlugin").deleteFile();
            {
                auto program = startInside ({ "TovraHangingPlugin" });
                ASSERT_TRUE (program->stillRunning());
                EXPECT_EQ (quitBy (*program, quit.signals, 200ms), quit.exitCode) << "did not end as it should after the quit request";
            }

            juce::KnownPluginList afterQuit;
            readList (afterQuit);
            EXPECT_TRUE (afterQuit.getBlacklistedFiles().isEmpty()) << afterQuit.getBlacklistedFiles().joinIntoString (", ");
            EXPECT_TRUE (pedal().loadFileAsString().contains (hanging)) << "the hanging plug-in is not noted";
            EXPECT_EQ (interrupted().loadFileAsString().contains (hanging), start == 0)
                << "tovra.interrupted: " << interrupted().loadFileAsString();
        }

        // From then on it is skipped without being loaded, and the healthy one is still found.
        marker ("TovraHangingPlugin").deleteFile();
        tovra_test::RunningProgram next (TOVRA_STANDALONE_PROGRAM, options);
        ASSERT_TRUE (next.started());
        ASSERT_TRUE (waitFor ([&] { return tovra_test::topLevelWindowIsViewable ("Tovra Kelm", next.processId()); }, 30s))
            << "no main window on the third start";
        EXPECT_FALSE (marker ("TovraHangingPlugin").existsAsFile()) << "the hanging plug-in was loaded a third time";

        juce::KnownPluginList list;
        readList (list);
        EXPECT_TRUE (list.getBlacklistedFiles().contains (hanging)) << list.getBlacklistedFiles().joinIntoString (", ");
        EXPECT_TRUE (lists (list, "TovraSlowPluginA"));
        EXPECT_FALSE (list.getBlacklistedFiles().contains (installed ("TovraSlowPluginA").getFullPathName()));

        EXPECT_EQ (next.quit (endsWithin, SIGTERM), 0) << "did not end cleanly";
        EXPECT_TRUE (pedal().loadFileAsString().trim().isEmpty()) << pedal().loadFileAsString();
    }
}

// A healthy plug-in that takes longer to load than a quit waits for: the quit ends the program under it,
// but the next start tries it again and lists it; no file had to be deleted by hand.
TEST_F (ScanQuit, AHealthyPluginTooSlowForTheQuitIsTriedAgainAndListed)
{
    for (const auto& signal : quitSignals)
    {
        SCOPED_TRACE (signal.name);
        freshHome ({ "TovraSlowLoadingPlugin" });
        const auto slow = installed ("TovraSlowLoadingPlugin").getFullPathName();

        {
            auto program = startInside ({ "TovraSlowLoadingPlugin" });
            ASSERT_TRUE (program->stillRunning());
            EXPECT_EQ (program->quit (endsWithin, signal.number), 1) << "did not end as it should after the quit request";
        }

        tovra_test::RunningProgram next (TOVRA_STANDALONE_PROGRAM, options);
        ASSERT_TRUE (next.started());
        ASSERT_TRUE (waitFor ([&] { return tovra_test::topLevelWindowIsViewable ("Tovra Kelm", next.processId()); }, 30s))
            << "no main window on the next start";

        juce::KnownPluginList list;
        readList (list);
        EXPECT_TRUE (lists (list, "TovraSlowLoadingPlugin")) << listFile().loadFileAsString();
        EXPECT_FALSE (list.getBlacklistedFiles().contains (slow)) << list.getBlacklistedFiles().joinIntoString (", ");
        EXPECT_FALSE (pedal().loadFileAsString().contains (slow)) << pedal().loadFileAsString();
        EXPECT_FALSE (interrupted().loadFileAsString().contains (slow)) << interrupted().loadFileAsString();

        EXPECT_EQ (next.quit (endsWithin, signal.number), 0) << "did not end cleanly";
    }
}

// A note that sounds on the MIDI device gets its note-off there however the program ends: a quit that
// ends the process under a hanging plug-in, a second quit signal that ends it at once, a hang-up.
TEST_F (ScanQuit, EveryWayOfEndingEndsTheNotesOnTheMidiDevice)
{
    struct Ending
    {
        const char* what;
        const char* hangingPlugin;   // null: the scan finds nothing and the program waits for its quit
        std::vector<int> signals;
        int exitCode;                // 128 + n: ended by signal n
    };
    const Ending endings[] = {
        { "SIGTERM while a plug-in hangs",         "TovraHangingPlugin", { SIGTERM },         1 },
        { "SIGINT twice while a plug-in hangs",    "TovraHangingPlugin", { SIGINT, SIGINT },  128 + SIGINT },
        { "SIGTERM, then SIGINT",                  "TovraHangingPlugin", { SIGTERM, SIGINT }, 128 + SIGINT },
        { "SIGHUP (the terminal closed)",          nullptr,              { SIGHUP },          0 },
    };

    for (const auto& ending : endings)
    {
        SCOPED_TRACE (ending.what);
        if (ending.hangingPlugin != nullptr)
            freshHome ({ ending.hangingPlugin });
        else
            freshHome ({});
        listFile().deleteFile();   // no scan before the note: the SYNTH tab's scan comes after it
        const auto device = home.getChildFile ("midi-device.txt");
        device.deleteFile();
        const auto output = home.getChildFile ("probe-output.txt");

        auto probeOptions = options;
        probeOptions.stdoutFile = output.getFullPathName().toStdString();
        if (ending.hangingPlugin == nullptr)
            probeOptions.arguments = { "--then-wait" };
        tovra_test::RunningProgram probe (TOVRA_QUICK_EXIT_PROBE, probeOptions);
        ASSERT_TRUE (probe.started());

        if (ending.hangingPlugin != nullptr)
            ASSERT_TRUE (waitFor ([&] { return marker (ending.hangingPlugin).existsAsFile(); }, 30s))
                << "the scan never reached the plug-in";
        else
            ASSERT_TRUE (waitFor ([&] { return output.loadFileAsString().contains ("SCAN RETURNED"); }, 30s))
                << "the scan never returned";
        ASSERT_TRUE (device.loadFileAsString().startsWith ("on ")) << "no note sounds on the device: " << device.loadFileAsString();

        EXPECT_EQ (quitBy (probe, ending.signals), ending.exitCode) << "did not end as it should";

        auto sent = juce::StringArray::fromLines (device.loadFileAsString().trim());
        juce::StringArray sounding;
        for (const auto& message : sent)
        {
            const auto note = message.fromFirstOccurrenceOf (" ", false, false);
            if (message.startsWith ("on "))
                sounding.add (note);
            else
                sounding.removeString (note);
        }
        EXPECT_TRUE (sounding.isEmpty()) << "still sounding on the device (channel, note): " << sounding.joinIntoString ("; ")
                                         << "\nsent:\n" << sent.joinIntoString ("\n");
    }
}

// A MIDI device that does not answer holds up the notes' end in a quick exit until a further signal ends
// the process outright. By then the scan has noted the plug-in it was trying, so that the next start tries
// it again instead of taking it for a crash, although the scan began after the notes' end was registered
// (as a scan from the SYNTH tab does).
TEST_F (ScanQuit, ThePluginBeingTriedIsNotedEvenWhenTheNotesOnTheMidiDeviceHang)
{
    struct Ending
    {
        const char* what;
        std::vector<int> signals;       // while the plug-in loads
        std::vector<int> onceStalled;   // while the notes' end hangs; the last one ends the process
    };
    const Ending endings[] = {
        { "SIGINT twice, then once more",                      { SIGINT, SIGINT }, { SIGINT } },
        { "SIGTERM (the scan's wait runs out), then SIGINT twice", { SIGTERM },    { SIGINT, SIGINT } },
    };
    for (const auto& ending : endings)
    {
        SCOPED_TRACE (ending.what);
        freshHome ({ "TovraSlowLoadingPlugin" });
        listFile().deleteFile();   // no scan before the note: the SYNTH tab's scan comes after it
        const auto slow = installed ("TovraSlowLoadingPlugin").getFullPathName();
        const auto device = home.getChildFile ("midi-device.txt");
        const auto stalls = home.getChildFile ("midi-device-stalls");
        const auto stalled = home.getChildFile ("midi-device-stalled");
        for (const auto& f : { device, stalls, stalled })
            f.deleteFile();

        tovra_test::RunningProgram probe (TOVRA_QUICK_EXIT_PROBE, options);
        ASSERT_TRUE (probe.started());
        ASSERT_TRUE (waitFor ([&] { return marker ("TovraSlowLoadingPlugin").existsAsFile(); }, 30s))
            << "the scan never reached the plug-in";
        const auto sent = juce::StringArray::fromLines (device.loadFileAsString().trim());
        ASSERT_TRUE (sent[sent.size() - 1].startsWith ("on ")) << "no note sounds on the device: " << sent.joinIntoString ("\n");
        ASSERT_TRUE (stalls.create());

        sendApart (probe, ending.signals);
        ASSERT_TRUE (waitFor ([&] { return stalled.existsAsFile(); }, 10s)) << "the notes' end never reached the device";
        EXPECT_EQ (quitBy (probe, ending.onceStalled), 128 + ending.onceStalled.back()) << "did not end outright";

        EXPECT_TRUE (pedal().loadFileAsString().contains (slow)) << "the pedal file: " << pedal().loadFileAsString();
        EXPECT_TRUE (interrupted().loadFileAsString().contains (slow))
            << "the plug-in being tried is not noted as interrupted; tovra.interrupted: " << interrupted().loadFileAsString();
    }
}
