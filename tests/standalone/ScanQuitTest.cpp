// The standalone program asked to quit (SIGTERM, SIGINT) while its start-up plug-in scan is inside a
// plug-in's entry point. It ends within 2 s with its files whole. A plug-in that returns in time is
// listed and not noted as dead; one that never returns stays noted in the dead-man's-pedal file, and the
// next start skips it without loading it again.
#include "RunningProgram.h"
#include "TemporaryHome.h"
#include "X11Windows.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

using namespace std::chrono_literals;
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
        freshHome ({ "TovraSlowPluginA", "TovraSlowPluginB" });

        {
            auto program = startInside ({ "TovraSlowPluginA", "TovraSlowPluginB" });
            ASSERT_TRUE (program->stillRunning());
            EXPECT_EQ (program->quit (2s, signal.number), 0) << "did not end cleanly within 2 s";
        } // a program still running is killed here, as a user would have to

        juce::KnownPluginList list;
        readList (list);
        EXPECT_TRUE (list.getBlacklistedFiles().isEmpty()) << list.getBlacklistedFiles().joinIntoString (", ");
        for (auto* name : { "TovraSlowPluginA", "TovraSlowPluginB" })
            EXPECT_FALSE (pedal().loadFileAsString().contains (installed (name).getFullPathName()))
                << "the healthy plug-in " << name << " is noted as dead";
        EXPECT_TRUE (lists (list, "TovraSlowPluginA") || lists (list, "TovraSlowPluginB"))
            << "the plug-in that finished loading was not kept";
    }
}

TEST_F (ScanQuit, QuitWhileAPluginHangsEndsInTimeAndTheNextStartSkipsIt)
{
    for (const auto& signal : quitSignals)
    {
        SCOPED_TRACE (signal.name);
        freshHome ({ "TovraHangingPlugin", "TovraSlowPluginA" });
        const auto hanging = installed ("TovraHangingPlugin").getFullPathName();

        {
            auto program = startInside ({ "TovraHangingPlugin" });
            ASSERT_TRUE (program->stillRunning());
            EXPECT_NE (program->quit (2s, signal.number), -1) << "still running 2 s after the quit request";
        }

        juce::KnownPluginList afterQuit;
        readList (afterQuit);
        EXPECT_TRUE (pedal().loadFileAsString().contains (hanging)) << "the hanging plug-in is not noted as dead";

        // The next start skips the hanging plug-in without loading it and still finds the healthy one.
        marker ("TovraHangingPlugin").deleteFile();
        tovra_test::RunningProgram next (TOVRA_STANDALONE_PROGRAM, options);
        ASSERT_TRUE (next.started());
        ASSERT_TRUE (waitFor ([] { return tovra_test::topLevelWindowIsViewable ("Tovra Kelm"); }, 30s))
            << "no main window on the next start";
        EXPECT_FALSE (marker ("TovraHangingPlugin").existsAsFile()) << "the hanging plug-in was loaded again";

        juce::KnownPluginList list;
        readList (list);
        EXPECT_TRUE (list.getBlacklistedFiles().contains (hanging)) << list.getBlacklistedFiles().joinIntoString (", ");
        EXPECT_TRUE (lists (list, "TovraSlowPluginA"));
        EXPECT_FALSE (list.getBlacklistedFiles().contains (installed ("TovraSlowPluginA").getFullPathName()));

        EXPECT_EQ (next.quit (2s, signal.number), 0) << "did not end cleanly within 2 s";
        EXPECT_TRUE (pedal().loadFileAsString().trim().isEmpty()) << pedal().loadFileAsString();
    }
}
