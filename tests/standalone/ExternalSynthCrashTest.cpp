// A plug-in that crashes the scan: what was found before survives, and the next scan skips it.
#include "ExternalSynthFiles.h"
#include "TestEnvironment.h"
#include "Vst3Fixtures.h"

#include <gtest/gtest.h>

using namespace tovra_test;

namespace
{
juce::StringArray runScanProbe()
{
    juce::ChildProcess probe;
    if (! probe.start (TOVRA_SCAN_PROBE, juce::ChildProcess::wantStdOut))
        return {};
    auto output = probe.readAllProcessOutput();
    probe.waitForProcessToFinish (60000);
    return juce::StringArray::fromLines (output);
}
}

TEST (ExternalSynthCrash, CrashingPluginKeepsEarlierResultsAndIsSkippedNextTime)
{
    TemporaryHome home;
    installFixture (fixtureBundle ("TovraTestSynth.vst3"), home.vst3Folder());

    auto first = runScanProbe();
    ASSERT_TRUE (first.contains ("SCAN COMPLETE")) << first.joinIntoString ("\n");
    EXPECT_TRUE (first.contains ("PLUGIN Tovra Test Synth"));

    auto crasher = installFixture (fixtureBundle ("TovraCrashingSynth.vst3"), home.vst3Folder());

    auto crashed = runScanProbe();
    ASSERT_FALSE (crashed.contains ("SCAN COMPLETE")) << "the fixture was meant to crash the scan";
    EXPECT_TRUE (ExternalSynthFiles::knownPluginListFile().loadFileAsString().contains ("Tovra Test Synth"));
    EXPECT_TRUE (ExternalSynthFiles::deadMansPedalFile().loadFileAsString().contains (crasher.getFullPathName()));

    // The user restarts: the scan finishes, the crasher is listed as failed and the synth is still there.
    for (int restart = 0; restart < 2; ++restart)
    {
        SCOPED_TRACE (restart);
        auto next = runScanProbe();
        ASSERT_TRUE (next.contains ("SCAN COMPLETE")) << next.joinIntoString ("\n");
        EXPECT_TRUE (next.contains ("PLUGIN Tovra Test Synth"));
        EXPECT_TRUE (next.contains ("BLACKLISTED " + crasher.getFullPathName())) << next.joinIntoString ("\n");
    }
}
