// Presets and the lock file when something other than a regular file sits at their paths: a FIFO, a
// folder, a socket, a link to nothing or to one of those, a file far too big. Nothing waits on it, nothing
// replaces or removes it, and it counts as a preset that cannot be read.
#include "ParameterHost.h"
#include "PresetFiles.h"
#include "PresetStore.h"
#include "SpecialFiles.h"
#include "TemporaryHome.h"

#include <gtest/gtest.h>

using tovra_test::SpecialKind;

namespace
{
const juce::int64 oversizedPreset = PresetFiles::maxPresetFileBytes + 8;

int entriesIn (const juce::File& folder)
{
    return folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories);
}
} // namespace

TEST (PresetSpecialFiles, LoadingOneCountsAsUnreadableAndLeavesItAlone)
{
    std::vector<SpecialKind> kinds (std::begin (tovra_test::notRegularFiles), std::end (tovra_test::notRegularFiles));
    kinds.push_back (SpecialKind::oversized);

    for (const auto kind : kinds)
    {
        SCOPED_TRACE (tovra_test::nameOf (kind));
        tovra_test::TemporaryHome home;
        const auto file = home.presetFolder().getChildFile ("Odd.tovra_kelm");
        tovra_test::makeSpecial (kind, file, oversizedPreset);
        const auto before = tovra_test::snapshotOf (file);

        ParameterHost host;
        host.params.keyParam->setValueNotifyingHost (0.33f);
        const auto values = host.normalisedValues();
        auto xml = std::make_unique<juce::XmlElement> ("OLD");
        PresetStore::ReadOutcome outcome;
        {
            tovra_test::FifoWatchdog watchdog (file);
            outcome = PresetStore::readSettings (host, "Odd", xml);
            EXPECT_FALSE (watchdog.gotStuck());
        }

        EXPECT_EQ (outcome, PresetStore::ReadOutcome::notAPreset);
        EXPECT_EQ (xml, nullptr);
        EXPECT_EQ (host.normalisedValues(), values);
        EXPECT_TRUE (tovra_test::snapshotOf (file) == before);
        EXPECT_EQ (entriesIn (home.presetFolder()), 1);
    }
}

TEST (PresetSpecialFiles, SavingOverOneIsRefusedAndLeavesItAlone)
{
    for (const auto kind : tovra_test::notRegularFiles)
    {
        SCOPED_TRACE (tovra_test::nameOf (kind));
        tovra_test::TemporaryHome home;
        const auto file = home.presetFolder().getChildFile ("Odd.tovra_kelm");
        tovra_test::makeSpecial (kind, file);
        const auto before = tovra_test::snapshotOf (file);

        ParameterHost host;
        auto xml = std::make_unique<juce::XmlElement> ("OLD");
        const auto* documentBefore = xml.get();
        bool saved = true;
        {
            tovra_test::FifoWatchdog watchdog (file);
            saved = PresetStore::writeSettings (host, "Odd", xml);
            EXPECT_FALSE (watchdog.gotStuck());
        }

        EXPECT_FALSE (saved);
        EXPECT_EQ (xml.get(), documentBefore);
        EXPECT_TRUE (tovra_test::snapshotOf (file) == before);
        EXPECT_EQ (entriesIn (home.presetFolder()), 1);   // no half-written leftovers
    }
}

TEST (PresetSpecialFiles, LockFileThatIsNoFileIsLeftAlone)
{
    for (const auto kind : tovra_test::notRegularFiles)
    {
        SCOPED_TRACE (tovra_test::nameOf (kind));
        tovra_test::TemporaryHome home;
        const auto lock = home.presetFolder().getChildFile ("tovra.lock");
        tovra_test::makeSpecial (kind, lock);
        const auto before = tovra_test::snapshotOf (lock);

        {
            tovra_test::FifoWatchdog watchdog (lock);
            EXPECT_TRUE (PresetFiles::createLockFileIfMissing());
            EXPECT_FALSE (watchdog.gotStuck());
        }
        EXPECT_TRUE (tovra_test::snapshotOf (lock) == before);   // a link to nothing still points at nothing
    }
}

// A link to a preset file is read through; saving replaces the link with the new file and leaves the file
// it pointed to as it was.
TEST (PresetSpecialFiles, ALinkToAPresetIsReadThroughAndSavingReplacesTheLink)
{
    tovra_test::TemporaryHome home;
    ParameterHost host;
    std::unique_ptr<juce::XmlElement> xml;
    host.params.keyParam->setValueNotifyingHost (0.07f);
    ASSERT_TRUE (PresetStore::writeSettings (host, "Real", xml));
    const auto real = home.presetFolder().getChildFile ("Real.tovra_kelm");
    const auto link = home.presetFolder().getChildFile ("Linked.tovra_kelm");
    ASSERT_EQ (::symlink (real.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);
    juce::MemoryBlock realContent;
    ASSERT_TRUE (real.loadFileAsData (realContent));

    host.params.keyParam->setValueNotifyingHost (0.5f);
    ASSERT_EQ (PresetStore::readSettings (host, "Linked", xml), PresetStore::ReadOutcome::loaded);
    EXPECT_EQ (host.params.keyParam->get(), 7);

    host.params.keyParam->setValueNotifyingHost (0.5f);
    ASSERT_TRUE (PresetStore::writeSettings (host, "Linked", xml));
    EXPECT_FALSE (link.isSymbolicLink());
    juce::MemoryBlock after;
    ASSERT_TRUE (real.loadFileAsData (after));
    EXPECT_TRUE (after == realContent);
    ASSERT_EQ (PresetStore::readSettings (host, "Linked", xml), PresetStore::ReadOutcome::loaded);
    EXPECT_EQ (host.params.keyParam->get(), 50);
}
