// The standalone program started as a user starts it, where something is missing: no X display, no JACK
// server (nor, on this kind of machine, an ALSA sequencer or sound card). It says so in at most one line
// of its own per missing thing, and quits on SIGTERM, SIGINT and SIGHUP as on its close button, files whole.
#include "RunningProgram.h"
#include "TemporaryHome.h"
#include "X11Windows.h"

#include <juce_core/juce_core.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <functional>
#include <thread>

using namespace std::chrono_literals;
using tovra_test::waitFor;

namespace
{
juce::StringArray linesOf (const juce::File& file)
{
    juce::StringArray lines;
    file.readLines (lines);
    lines.removeEmptyStrings();
    return lines;
}

class StandaloneEnvironment : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (home.getChildFile ("vst").createDirectory());
        options.environment["HOME"] = home.getFullPathName().toStdString();
        options.environment["VST_PATH"] = home.getChildFile ("vst").getFullPathName().toStdString();
        options.environment["JACK_DEFAULT_SERVER"] = "tovra-no-such-server";
        options.stderrFile = errors().getFullPathName().toStdString();
    }

    juce::File errors() const { return home.getChildFile ("stderr.txt"); }
    juce::File presets() const { return home.getChildFile ("Music/Tovra"); }

    tovra_test::TemporaryFolder homeFolder { "tovra-env-home" };
    const juce::File& home = homeFolder.path();
    tovra_test::RunningProgram::Options options;
};
} // namespace

TEST_F (StandaloneEnvironment, WithoutADisplayItEndsWithOneClearLine)
{
    options.environment["DISPLAY"] = std::nullopt;
    tovra_test::RunningProgram program (TOVRA_STANDALONE_PROGRAM, options);
    ASSERT_TRUE (program.started());
    EXPECT_EQ (program.waitForExit (20s), 1);

    const auto lines = linesOf (errors());
    ASSERT_EQ (lines.size(), 1) << lines.joinIntoString ("\n");
    EXPECT_TRUE (lines[0].startsWith ("Tovra Kelm: no X display")) << lines[0];
}

TEST_F (StandaloneEnvironment, QuitsOnSigtermSigintAndSighupAsOnItsCloseButtonWithItsFilesWhole)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "no X display";

    for (const int signal : { SIGTERM, SIGINT, SIGHUP })
    {
        SCOPED_TRACE (strsignal (signal));

        // A known-plug-in list makes the program scan at start and write the list again.
        ASSERT_TRUE (presets().createDirectory());
        ASSERT_TRUE (presets().getChildFile ("tovra.ext").replaceWithText ("<?xml version=\"1.0\"?>\n<KNOWNPLUGINS/>\n"));
        const auto defaultPreset = presets().getChildFile ("Kelm Defaults.tovra_kelm");
        juce::MemoryBlock presetBefore;
        defaultPreset.loadFileAsData (presetBefore);

        tovra_test::RunningProgram program (TOVRA_STANDALONE_PROGRAM, options);
        ASSERT_TRUE (program.started());
        ASSERT_TRUE (waitFor ([&] { return tovra_test::topLevelWindowIsViewable ("Tovra Kelm", program.processId()); }, 30s)) << "no main window";
        EXPECT_EQ (program.quit (20s, signal), 0) << "not a clean quit";

        // Nothing of the program's is left half written.
        EXPECT_TRUE (presets().getChildFile ("tovra.lock").existsAsFile());
        ASSERT_TRUE (defaultPreset.existsAsFile());
        if (presetBefore.getSize() > 0)
        {
            juce::MemoryBlock presetAfter;
            defaultPreset.loadFileAsData (presetAfter);
            EXPECT_EQ (presetAfter, presetBefore);
        }
        const auto list = juce::parseXML (presets().getChildFile ("tovra.ext"));
        ASSERT_NE (list, nullptr);
        EXPECT_TRUE (list->hasTagName ("KNOWNPLUGINS"));
        EXPECT_EQ (presets().getChildFile ("tovra.dead").getSize(), 0); // names no plug-in: no scan was cut short

        // No JACK library chatter: only the program's own lines about what is missing.
        for (const auto& line : linesOf (errors()))
            EXPECT_TRUE (line.startsWith ("Tovra Kelm: ")) << line;
    }
}

// Started to ignore hang-ups (nohup), the program goes on when its terminal closes.
TEST_F (StandaloneEnvironment, AHangUpItWasStartedToIgnoreLeavesItRunning)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "no X display";

    auto* previous = std::signal (SIGHUP, SIG_IGN);   // inherited by the program, as nohup does it
    tovra_test::RunningProgram program (TOVRA_STANDALONE_PROGRAM, options);
    std::signal (SIGHUP, previous);
    ASSERT_TRUE (program.started());
    ASSERT_TRUE (waitFor ([&] { return tovra_test::topLevelWindowIsViewable ("Tovra Kelm", program.processId()); }, 30s)) << "no main window";

    // Ignored as handed down, it cannot begin a quit, however long a quit would take to show.
    EXPECT_TRUE (program.ignoresSignal (SIGHUP)) << "hang-ups are no longer ignored";
    program.signal (SIGHUP);
    EXPECT_EQ (program.waitForExit (3s), -1) << "a hang-up ended it";
    EXPECT_TRUE (program.ignoresSignal (SIGHUP)) << "hang-ups are no longer ignored";
    EXPECT_TRUE (tovra_test::topLevelWindowIsViewable ("Tovra Kelm", program.processId())) << "a hang-up closed the window";
    EXPECT_EQ (program.quit (20s, SIGTERM), 0);
}
