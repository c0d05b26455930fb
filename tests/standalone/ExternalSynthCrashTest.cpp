// A plug-in that crashes the scan: what was found before survives, and the next scan skips it. And a scan
// whose message loop is stopped under it ends its process instead of waiting for good.
#include "ExternalSynthFiles.h"
#include "FileWriteCounter.h"
#include "RunningProgram.h"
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

// A plug-in that a quit cut short is tried once more; when that try crashes, it is skipped from then on
// like any plug-in that crashed a scan.
TEST (ExternalSynthCrash, APluginWhoseSecondTryCrashesIsSkippedAfterwards)
{
    TemporaryHome home;
    auto crasher = installFixture (fixtureBundle ("TovraCrashingSynth.vst3"), home.vst3Folder());

    // As a quit leaves them when the process had to end while the plug-in was loading.
    ASSERT_TRUE (home.presetFolder().createDirectory());
    ASSERT_TRUE (ExternalSynthFiles::knownPluginListFile().replaceWithText ("<?xml version=\"1.0\"?>\n<KNOWNPLUGINS/>\n"));
    ASSERT_TRUE (ExternalSynthFiles::deadMansPedalFile().replaceWithText (crasher.getFullPathName(), true, true));
    ASSERT_TRUE (ExternalSynthFiles::interruptedScansFile().replaceWithText (crasher.getFullPathName()));

    auto retried = runScanProbe();
    ASSERT_FALSE (retried.contains ("SCAN COMPLETE")) << "the plug-in was not tried again:\n" << retried.joinIntoString ("\n");
    EXPECT_TRUE (ExternalSynthFiles::deadMansPedalFile().loadFileAsString().contains (crasher.getFullPathName()));

    auto next = runScanProbe();
    ASSERT_TRUE (next.contains ("SCAN COMPLETE")) << next.joinIntoString ("\n");
    EXPECT_TRUE (next.contains ("BLACKLISTED " + crasher.getFullPathName())) << next.joinIntoString ("\n");
}

// A start whose scan adds plug-ins and then crashes in a later file of the same format: the list file was
// written once for each added file, so they all survive, and not for the files it already held unchanged.
// The restart writes the crasher's blacklisting once; the start after that writes nothing.
TEST (ExternalSynthCrash, FilesAddedBeforeACrashAreKeptAndOnlyTheyWereWritten)
{
    const juce::File karsFile ("/usr/lib/vst/Kars-vst.so");
    if (! karsFile.existsAsFile())
        GTEST_SKIP() << "dpf-plugins-vst is not installed";

    TemporaryHome home;
    for (auto* name : { "KarsA-vst.so", "KarsB-vst.so" })
        ASSERT_TRUE (karsFile.copyFileTo (home.vstFolder().getChildFile (name)));
    auto first = runScanProbe();
    ASSERT_TRUE (first.contains ("SCAN COMPLETE")) << first.joinIntoString ("\n");

    // The scan takes VST_PATH's folders from the last to the first: the new files, the listed ones, and
    // then the crasher.
    const auto newFolder = home.path().getChildFile ("vst-new");
    const auto crashFolder = home.path().getChildFile ("vst-crash");
    const juce::StringArray newFiles { newFolder.getChildFile ("KarsNew1-vst.so").getFullPathName(),
                                       newFolder.getChildFile ("KarsNew2-vst.so").getFullPathName() };
    ASSERT_TRUE (newFolder.createDirectory());
    for (auto& file : newFiles)
        ASSERT_TRUE (karsFile.copyFileTo (juce::File (file)));
    const auto crasher = installFixture (vst2Fixture ("TovraCrashingPlugin"), crashFolder);
    ::setenv ("VST_PATH", (crashFolder.getFullPathName() + ":" + home.vstFolder().getFullPathName() + ":"
                           + newFolder.getFullPathName()).toRawUTF8(), 1);

    FileWriteCounter writes (ExternalSynthFiles::knownPluginListFile());
    auto crashed = runScanProbe();
    ASSERT_FALSE (crashed.contains ("SCAN COMPLETE")) << "the fixture was meant to crash the scan";
    EXPECT_EQ (writes.count(), newFiles.size());
    {
        juce::KnownPluginList stored;
        ASSERT_TRUE (readListFile (ExternalSynthFiles::knownPluginListFile(), stored));
        EXPECT_EQ (stored.getNumTypes(), 4);
        for (auto& file : newFiles)
            EXPECT_NE (stored.getTypeForFile (file), nullptr) << file;
    }

    writes.reset();
    auto restarted = runScanProbe();
    ASSERT_TRUE (restarted.contains ("SCAN COMPLETE")) << restarted.joinIntoString ("\n");
    EXPECT_TRUE (restarted.contains ("BLACKLISTED " + crasher.getFullPathName())) << restarted.joinIntoString ("\n");
    EXPECT_EQ (writes.count(), 1);

    writes.reset();
    auto again = runScanProbe();
    ASSERT_TRUE (again.contains ("SCAN COMPLETE")) << again.joinIntoString ("\n");
    EXPECT_EQ (again.size(), restarted.size());
    EXPECT_EQ (writes.count(), 0);
}

// JUCE stops the message loop itself when the connection to the X server breaks. A scan under a stopped
// loop cannot finish a plug-in that needs the message thread (JUCE makes a VST 2 instance there): the
// process ends within the scan's grace instead of waiting, and spinning, for good.
TEST (ExternalSynthCrash, MessageLoopStoppedUnderTheScanEndsTheProcess)
{
    TemporaryHome home;
    for (auto* name : { "TovraSlowPluginA", "TovraSlowPluginB" })
        installFixture (vst2Fixture (name), home.vstFolder());
    ASSERT_TRUE (home.presetFolder().createDirectory());
    ASSERT_TRUE (ExternalSynthFiles::knownPluginListFile().replaceWithText ("<?xml version=\"1.0\"?>\n<KNOWNPLUGINS/>\n"));

    const auto errors = home.path().getChildFile ("probe-errors.txt");
    RunningProgram::Options options;
    options.arguments = { "--stop-message-loop-in-plugin" };
    options.stderrFile = errors.getFullPathName().toStdString();
    options.stdoutFile = home.path().getChildFile ("probe-output.txt").getFullPathName().toStdString();
    RunningProgram probe (TOVRA_SCAN_PROBE, options);
    ASSERT_TRUE (probe.started());

    // Stopped between two files, the scan returns (0); stopped while JUCE still needed the message thread
    // for a file, the process ends without it (1).
    const int exitCode = probe.waitForExit (std::chrono::seconds (15));
    ASSERT_NE (exitCode, -1) << "the scan waited for good";
    EXPECT_TRUE (exitCode == 0 || exitCode == 1) << exitCode;
    if (exitCode == 1)
    {
        EXPECT_TRUE (errors.loadFileAsString().contains ("does not return from being scanned")) << errors.loadFileAsString();
    }
    EXPECT_NE (juce::parseXML (ExternalSynthFiles::knownPluginListFile()), nullptr) << "tovra.ext is not whole";
}
