// The plug-in scan against real plug-in files: the list file, the dead-man's-pedal file, the first-scan
// message and unreadable list files.
#include "ExternalSynthFiles.h"
#include "ExternalSynthManager.h"
#include "FileWriteCounter.h"
#include "SpecialFiles.h"
#include "TestEnvironment.h"
#include "Vst3Fixtures.h"

#include <gtest/gtest.h>

using namespace tovra_test;

namespace
{
const char* const firstScanTitle = "Scanning plugins for the first time";

bool listHolds (const juce::KnownPluginList& list, const juce::String& name)
{
    for (auto& d : list.getTypes())
        if (d.name == name)
            return true;
    return false;
}

const juce::File karsFile ("/usr/lib/vst/Kars-vst.so");

// True when a format's default folders outside HOME hold plug-ins on this machine.
bool systemFoldersHoldPlugins (ExternalSynthManager& manager)
{
    manager.getFirstScanMessage();   // registers the formats
    for (auto* format : manager.pluginFormatManager.getFormats())
        if (! format->searchPathsForPlugins (format->getDefaultLocationsToSearch(), true).isEmpty())
            return true;
    return false;
}

class ExternalSynthScan : public ::testing::Test
{
protected:
    TemporaryHome home;
    HostStandIn host;
    AlertCloser closer { { firstScanTitle, "Couldn't create filter" } };
};
}

TEST_F (ExternalSynthScan, FirstScanShowsMessageWritesListAndPedal)
{
    installFixture (fixtureBundle ("TovraTestSynth.vst3"), home.vst3Folder());
    installFixture (fixtureBundle ("TovraBrokenSynth.vst3"), home.vst3Folder());

    ExternalSynthManager manager (host);
    manager.scanForPlugins();

    EXPECT_EQ (closer.closedTitles, juce::StringArray (firstScanTitle));
    EXPECT_TRUE (closer.shownTitles.contains ("Scanning plugin:"));   // the progress window showed
    ASSERT_TRUE (ExternalSynthFiles::knownPluginListFile().existsAsFile());
    ASSERT_TRUE (ExternalSynthFiles::deadMansPedalFile().existsAsFile());
    EXPECT_TRUE (ExternalSynthFiles::deadMansPedalFile().loadFileAsString().trim().isEmpty());   // nothing noted

    ASSERT_TRUE (listHolds (manager.knownPlugins, "Tovra Test Synth"));
    for (auto& d : manager.knownPlugins.getTypes())
    {
        if (d.name == "Tovra Test Synth")
        {
            EXPECT_TRUE (d.isInstrument);
        }
    }

    // A file that fails to load without crashing is not listed and is tried again next time.
    EXPECT_TRUE (manager.knownPlugins.getBlacklistedFiles().isEmpty());

    // The file holds what the scan found.
    juce::KnownPluginList reread;
    auto xml = juce::XmlDocument::parse (ExternalSynthFiles::knownPluginListFile());
    ASSERT_NE (xml, nullptr);
    reread.recreateFromXml (*xml);
    EXPECT_TRUE (listHolds (reread, "Tovra Test Synth"));
    EXPECT_TRUE (ExternalSynthFiles::knownPluginListFile().loadFileAsString().startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
}

TEST_F (ExternalSynthScan, LaterScansReadTheListAndAddNewPluginsWithoutTheMessage)
{
    ExternalSynthManager manager (host);
    manager.scanForPlugins();                 // nothing to find yet
    EXPECT_EQ (closer.closedTitles.size(), 1);
    const int formats = manager.pluginFormatManager.getNumFormats();

    installFixture (fixtureBundle ("TovraTestSynth.vst3"), home.vst3Folder());
    manager.scanForPlugins();                 // still no list file: first-scan message again
    EXPECT_EQ (closer.closedTitles.size(), 2);
    EXPECT_TRUE (listHolds (manager.knownPlugins, "Tovra Test Synth"));

    // A fresh manager, as at the next start: reads the file, shows no message.
    ExternalSynthManager next (host);
    next.scanForPlugins();
    EXPECT_EQ (closer.closedTitles.size(), 2);
    EXPECT_TRUE (listHolds (next.knownPlugins, "Tovra Test Synth"));

    // A second scan in the same run registers no format twice.
    manager.scanForPlugins();
    EXPECT_EQ (manager.pluginFormatManager.getNumFormats(), formats);
}

TEST_F (ExternalSynthScan, NoPluginsWritesNoListButCreatesThePedal)
{
    ExternalSynthManager manager (host);
    if (systemFoldersHoldPlugins (manager))
        GTEST_SKIP() << "this machine has plug-ins in its system folders";

    manager.scanForPlugins();
    EXPECT_FALSE (ExternalSynthFiles::knownPluginListFile().exists());
    EXPECT_TRUE (ExternalSynthFiles::deadMansPedalFile().existsAsFile());
    EXPECT_EQ (manager.knownPlugins.getNumTypes(), 0);
}

// Every start scans the plug-in folders again. The list file is replaced (a synced write) only when that
// scan changed the list, once per file that changed it, so that a crash in a later file keeps the result.
TEST_F (ExternalSynthScan, AStartWritesTheListOncePerChangeItsScanMadeAndNotAtAllWithoutOne)
{
    if (! karsFile.existsAsFile())
        GTEST_SKIP() << "dpf-plugins-vst is not installed";

    const juce::StringArray listed { "KarsA", "KarsB", "KarsC" };
    struct Case
    {
        const char* what;
        std::function<void (const juce::File& vstFolder)> change;
        int writes;
        std::function<void (const juce::File& vstFolder, const juce::KnownPluginList& stored)> check;
    };
    const Case cases[] = {
        { "nothing changed", [] (const juce::File&) {}, 0, nullptr },
        { "a new plug-in file",
          [] (const juce::File& vst) { karsFile.copyFileTo (vst.getChildFile ("KarsNew-vst.so")); }, 1,
          [] (const juce::File& vst, const juce::KnownPluginList& stored) {
              EXPECT_EQ (stored.getNumTypes(), 4);
              EXPECT_NE (stored.getTypeForFile (vst.getChildFile ("KarsNew-vst.so").getFullPathName()), nullptr);
          } },
        { "a listed plug-in file changed",
          [] (const juce::File& vst) {
              vst.getChildFile ("KarsB-vst.so").setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::hours (1));
          }, 1,
          [] (const juce::File& vst, const juce::KnownPluginList& stored) {
              const auto file = vst.getChildFile ("KarsB-vst.so");
              auto description = stored.getTypeForFile (file.getFullPathName());
              ASSERT_NE (description, nullptr);
              EXPECT_EQ (description->lastFileModTime, file.getLastModificationTime());
          } },
        { "a new file that yields no plug-in (tried at every start)",
          [] (const juce::File& vst) { vst.getChildFile ("Broken-vst.so").replaceWithText ("this is not a plug-in"); }, 0,
          nullptr },
        { "the pedal file names a plug-in that crashed a scan and is gone since",
          [] (const juce::File& vst) {
              ExternalSynthFiles::deadMansPedalFile().replaceWithText (vst.getChildFile ("Crashed-vst.so").getFullPathName());
          }, 1,
          [] (const juce::File& vst, const juce::KnownPluginList& stored) {
              EXPECT_EQ (stored.getNumTypes(), 3);
              EXPECT_EQ (stored.getBlacklistedFiles(), juce::StringArray (vst.getChildFile ("Crashed-vst.so").getFullPathName()));
          } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TemporaryHome rowHome;
        for (auto& name : listed)
            ASSERT_TRUE (karsFile.copyFileTo (rowHome.vstFolder().getChildFile (name + "-vst.so")));
        ASSERT_TRUE (ExternalSynthFiles::presetFolder().createDirectory());
        FileWriteCounter writes (ExternalSynthFiles::knownPluginListFile());

        {
            ExternalSynthManager first (host);   // the first start: each new file is one write
            first.scanForPlugins();
        }
        EXPECT_EQ (writes.count(), listed.size());
        {
            juce::KnownPluginList stored;
            ASSERT_TRUE (readListFile (ExternalSynthFiles::knownPluginListFile(), stored));
            ASSERT_EQ (stored.getNumTypes(), listed.size());
        }

        c.change (rowHome.vstFolder());
        writes.reset();
        const auto before = snapshotOf (ExternalSynthFiles::knownPluginListFile());

        ExternalSynthManager next (host);   // the next start
        next.scanForPlugins();

        EXPECT_EQ (writes.count(), c.writes);
        if (c.writes == 0)
        {
            EXPECT_TRUE (snapshotOf (ExternalSynthFiles::knownPluginListFile()) == before) << "tovra.ext was replaced";
        }
        if (c.check)
        {
            juce::KnownPluginList stored;
            ASSERT_TRUE (readListFile (ExternalSynthFiles::knownPluginListFile(), stored));
            c.check (rowHome.vstFolder(), stored);
        }
    }
}

TEST_F (ExternalSynthScan, UnreadableListFileStartsEmptyAndIsRewritten)
{
    struct Case { const char* what; std::function<void (const juce::File&)> make; bool rewritable; };
    const Case cases[] = {
        { "empty file",  [] (const juce::File& f) { f.create(); }, true },
        { "cut short",   [] (const juce::File& f) { f.replaceWithText ("<?xml version=\"1.0\"?>\n<KNOWNPLUGINS><PLUGIN name="); }, true },
        { "binary junk", [] (const juce::File& f) { f.replaceWithData ("\x00\xff\x13\x37", 4); }, true },
        { "other XML",   [] (const juce::File& f) { f.replaceWithText ("<SOMETHING_ELSE a=\"1\"/>"); }, true },
        { "a folder",    [] (const juce::File& f) { f.createDirectory(); }, false },
    };

    installFixture (fixtureBundle ("TovraTestSynth.vst3"), home.vst3Folder());

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto listFile = ExternalSynthFiles::knownPluginListFile();
        listFile.deleteRecursively();
        listFile.getParentDirectory().createDirectory();
        c.make (listFile);

        ExternalSynthManager manager (host);
        manager.knownPlugins.addToBlacklist ("stale entry from before");
        manager.scanForPlugins();

        EXPECT_EQ (closer.closedTitles.size(), 0);   // the file exists, so this is no first scan
        EXPECT_TRUE (listHolds (manager.knownPlugins, "Tovra Test Synth"));
        EXPECT_FALSE (manager.knownPlugins.getBlacklistedFiles().contains ("stale entry from before"));

        if (c.rewritable)
        {
            auto xml = juce::XmlDocument::parse (listFile);
            ASSERT_NE (xml, nullptr);
            EXPECT_TRUE (xml->hasTagName ("KNOWNPLUGINS"));
        }
    }
}

// Something other than a regular file at the list file's path is never opened or replaced: the list
// starts empty as for an unreadable file, and the scan still finds the plug-ins. A regular file too big to
// be a list counts as a damaged one and is replaced by the fresh list.
TEST_F (ExternalSynthScan, AListFileThatIsNoRegularFileIsNeitherReadNorReplaced)
{
    std::vector<SpecialKind> kinds (std::begin (notRegularFiles), std::end (notRegularFiles));
    kinds.push_back (SpecialKind::oversized);

    for (const auto kind : kinds)
    {
        SCOPED_TRACE (nameOf (kind));
        TemporaryHome rowHome;
        installFixture (fixtureBundle ("TovraTestSynth.vst3"), rowHome.vst3Folder());
        const auto listFile = ExternalSynthFiles::knownPluginListFile();
        makeSpecial (kind, listFile, ExternalSynthFiles::maxKnownPluginListBytes + 1);
        const auto before = snapshotOf (listFile);

        const int messagesBefore = closer.closedTitles.size();
        ExternalSynthManager manager (host);
        {
            FifoWatchdog watchdog (listFile);
            manager.scanForPlugins();
            EXPECT_FALSE (watchdog.gotStuck());
        }

        EXPECT_EQ (closer.closedTitles.size(), messagesBefore);   // something is there: no first scan
        EXPECT_TRUE (listHolds (manager.knownPlugins, "Tovra Test Synth"));
        if (kind == SpecialKind::oversized)
            EXPECT_LT (listFile.getSize(), ExternalSynthFiles::maxKnownPluginListBytes);
        else
            EXPECT_TRUE (snapshotOf (listFile) == before);
    }
}

// The dead-man's-pedal file is read and written by JUCE's scanner; anything at its path that is no regular
// file of a sensible size is kept from it, so the scan neither waits on it nor replaces it.
TEST_F (ExternalSynthScan, ADeadMansPedalThatIsNoRegularFileIsLeftAlone)
{
    std::vector<SpecialKind> kinds (std::begin (notRegularFiles), std::end (notRegularFiles));
    kinds.push_back (SpecialKind::oversized);

    for (const auto kind : kinds)
    {
        SCOPED_TRACE (nameOf (kind));
        TemporaryHome rowHome;
        installFixture (fixtureBundle ("TovraTestSynth.vst3"), rowHome.vst3Folder());
        const auto pedal = ExternalSynthFiles::deadMansPedalFile();
        makeSpecial (kind, pedal, ExternalSynthFiles::maxDeadMansPedalBytes + 1);
        const auto before = snapshotOf (pedal);

        ExternalSynthManager manager (host);
        {
            FifoWatchdog watchdog (pedal);
            manager.scanForPlugins();
            EXPECT_FALSE (watchdog.gotStuck());
        }

        EXPECT_TRUE (listHolds (manager.knownPlugins, "Tovra Test Synth"));
        EXPECT_TRUE (snapshotOf (pedal) == before);
    }
}

TEST_F (ExternalSynthScan, FirstScanMessageNamesTheFoldersSearchedHere)
{
    ExternalSynthManager manager (host);
    auto message = manager.getFirstScanMessage();

    EXPECT_TRUE (message.startsWith ("Depending on the number of software instruments you have, this might take a while. "
                                     "If Tovra crashes due to a bad plugin, simply restart Tovra until all plugins passes. "
                                     "Press OK to start the scan. Please make sure that your plugins are available in "));
    EXPECT_TRUE (message.endsWith (". If you use another location, simply add a shortcut to that location in those folders."));
    EXPECT_FALSE (message.contains ("C:\\"));

    for (auto* format : manager.pluginFormatManager.getFormats())
    {
        auto folders = format->getDefaultLocationsToSearch();
        for (int i = 0; i < folders.getNumPaths(); ++i)
            EXPECT_TRUE (message.contains (folders[i].getFullPathName())) << folders[i].getFullPathName();
    }

    EXPECT_TRUE (message.contains (" for VST 3 plugins"));
}
