// The preset store with hostile names, failing disks and broken files: nothing outside the preset folder
// is touched, nothing the user saved is lost, nothing crashes.
#include "ParameterHost.h"
#include "PresetFiles.h"
#include "PresetStore.h"
#include "TemporaryHome.h"

#include <gtest/gtest.h>
#include <csignal>
#include <sys/resource.h>

namespace
{
// Lowers the largest file this process may write, so writes fail part-way as on a full disk.
class FileSizeLimit
{
public:
    // Only the soft limit is lowered and the hard limit kept, so the destructor can raise it back.
    // SIGXFSZ is ignored because its default action ends the process; ignored, an oversized write
    // just fails with an error.
    explicit FileSizeLimit (rlim_t bytes)
    {
        getrlimit (RLIMIT_FSIZE, &saved);
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        rlimit limit = saved;
        limit.rlim_cur = bytes;
        setrlimit (RLIMIT_FSIZE, &limit);
    }
    // Restores the limit first and only then the signal handler, so no write past the old limit
    // can meet the default action.
    ~FileSizeLimit()
    {
        setrlimit (RLIMIT_FSIZE, &saved);
        std::signal (SIGXFSZ, previousHandler);
    }

private:
    // The limits in force before the constructor, so the destructor can put them back.
    rlimit saved {};
    // The handler SIGXFSZ had before, put back by the destructor.
    void (*previousHandler) (int) = nullptr;
};
} // namespace

TEST (PresetNames, NamesThatLeaveThePresetFolderAreRefused)
{
    tovra_test::TemporaryHome home;
    // A file outside the preset folder that a name escaping the folder could reach.
    const auto outside = home.path().getChildFile ("outside");
    outside.createDirectory();
    outside.getChildFile ("victim.tovra_kelm").replaceWithText ("keep me");

    // The absolute name points into this test's home, where nothing else makes that file.
    const auto absolute = home.path().getChildFile ("absolute");
    // Empty names, dot names, paths with either slash, an absolute path and names holding control
    // characters.
    const juce::String refused[] = { "", ".", "..", "../outside/victim", "../../x", "a/b", absolute.getFullPathName(),
                                     "..\\..\\x", "sub\\name", "line\nbreak", "tab\there" };
    for (const auto& name : refused)
    {
        SCOPED_TRACE (name);
        // A fresh host and an empty document for each name.
        ParameterHost host;
        std::unique_ptr<juce::XmlElement> xml;
        EXPECT_FALSE (PresetFiles::isAcceptablePresetName (name));
        EXPECT_FALSE (PresetStore::writeSettings (host, name, xml));
        // The failed write leaves the document empty as it was.
        EXPECT_EQ (xml, nullptr);

        // Sets the key to 0.5, which reads as 50, so a refused read that changed anything would
        // show.
        host.params.keyParam->setValueNotifyingHost (0.5f);
        EXPECT_EQ (PresetStore::readSettings (host, name, xml), PresetStore::ReadOutcome::refused);
        EXPECT_EQ (host.params.keyParam->get(), 50);
    }
    EXPECT_EQ (outside.getChildFile ("victim.tovra_kelm").loadFileAsString(), "keep me");
    EXPECT_EQ (outside.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    EXPECT_FALSE (absolute.withFileExtension ("tovra_kelm").exists());
    // No refused name created even the preset folder.
    EXPECT_FALSE (home.presetFolder().exists());
}

TEST (PresetNames, OrdinaryOddNamesWork)
{
    tovra_test::TemporaryHome home;
    // Names that only look odd stay inside the folder: dots inside or in front, non-ASCII letters,
    // a colon and outer spaces.
    for (const char* name : { "Lead ..tone", ".hidden", "Ünïcödé – 7", "a:b", "  spaced  " })
    {
        SCOPED_TRACE (name);
        ParameterHost host;
        std::unique_ptr<juce::XmlElement> xml;
        // The literals hold UTF-8 bytes, so each one is converted with fromUTF8.
        ASSERT_TRUE (PresetStore::writeSettings (host, juce::String::fromUTF8 (name), xml));
        EXPECT_TRUE (home.presetFolder().getChildFile (juce::String::fromUTF8 (name) + ".tovra_kelm").existsAsFile());
        EXPECT_EQ (PresetStore::readSettings (host, juce::String::fromUTF8 (name), xml), PresetStore::ReadOutcome::loaded);
    }
}

TEST (PresetSaveFailure, AFailedSaveKeepsTheOldPresetAndTheOldDocument)
{
    tovra_test::TemporaryHome home;
    ParameterHost host;
    std::unique_ptr<juce::XmlElement> xml;
    host.params.transposeParam->setValueNotifyingHost (1.0f);
    ASSERT_TRUE (PresetStore::writeSettings (host, "Song", xml));
    const auto file = home.presetFolder().getChildFile ("Song.tovra_kelm");
    juce::MemoryBlock before;
    ASSERT_TRUE (file.loadFileAsData (before));
    // Kept so the failed save can be shown not to replace the document.
    const auto* documentBefore = xml.get();

    host.params.transposeParam->setValueNotifyingHost (0.0f);
    {
        // 100 bytes is far below any preset file: the XML header alone is 42 characters, 336 bytes
        // once scrambled. The scope ends the limit before anything is read back.
        FileSizeLimit diskFull (100);
        EXPECT_FALSE (PresetStore::writeSettings (host, "Song", xml));
    }

    juce::MemoryBlock after;
    ASSERT_TRUE (file.loadFileAsData (after));
    EXPECT_TRUE (after == before);
    EXPECT_EQ (xml.get(), documentBefore);
    // The host now has transpose at 0 while the kept document still holds 1.
    EXPECT_TRUE (PresetStore::parametersDiffer (host, xml.get()));
    // No half-written leftovers in the folder.
    EXPECT_EQ (home.presetFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);

    ASSERT_EQ (PresetStore::readSettings (host, "Song", xml), PresetStore::ReadOutcome::loaded);
    // The value saved before the failed write comes back: normalised 1 reads as 36.
    EXPECT_EQ (host.params.transposeParam->get(), 36);
}

TEST (PresetReadFailure, UnreadableOrForeignFilesChangeNothing)
{
    tovra_test::TemporaryHome home;
    const auto folder = home.presetFolder();
    folder.createDirectory();
    // A directory, a file under one record, text that is not a scrambled document, and a file over
    // the size limit.
    folder.getChildFile ("Folder.tovra_kelm").createDirectory();                 // exists, cannot be read as a file
    folder.getChildFile ("Short.tovra_kelm").replaceWithText ("abc");            // fewer than 8 bytes
    folder.getChildFile ("Noise.tovra_kelm").replaceWithText (juce::String::repeatedString ("\xff\x01zq", 997));
    {
        juce::FileOutputStream huge (folder.getChildFile ("Huge.tovra_kelm"));  // bigger than any preset
        // Seeking past maxPresetFileBytes + 8 and writing one byte leaves the file 9 bytes over
        // the limit.
        huge.setPosition (PresetFiles::maxPresetFileBytes + 8);
        huge.writeByte (1);
    }

    for (const char* name : { "Folder", "Short", "Noise", "Huge" })
    {
        SCOPED_TRACE (name);
        ParameterHost host;
        // An unusual value, so any change a failed read made would be seen.
        host.params.keyParam->setValueNotifyingHost (0.33f);
        const auto before = host.normalisedValues();
        std::unique_ptr<juce::XmlElement> xml;
        EXPECT_EQ (PresetStore::readSettings (host, name, xml), PresetStore::ReadOutcome::notAPreset);
        EXPECT_EQ (host.normalisedValues(), before);
        EXPECT_EQ (xml, nullptr);
        // After a failed read no document is kept, so the host counts as different.
        EXPECT_TRUE (PresetStore::parametersDiffer (host, xml.get()));
    }
    // The directory is left in place, not removed or replaced.
    EXPECT_TRUE (folder.getChildFile ("Folder.tovra_kelm").isDirectory());
}

TEST (PresetReadFailure, PresetFolderThatCannotBeMade)
{
    tovra_test::TemporaryHome home;
    // A regular file called Music blocks the preset folder from being made beneath it.
    home.path().getChildFile ("Music").replaceWithText ("a file where the folder should be");

    ParameterHost host;
    std::unique_ptr<juce::XmlElement> xml;
    EXPECT_FALSE (PresetFiles::createLockFileIfMissing());
    EXPECT_EQ (PresetStore::readSettings (host, PresetFiles::defaultPresetName, xml), PresetStore::ReadOutcome::refused);
    EXPECT_EQ (xml, nullptr);
    // Unlike a missing preset in a folder that can be made, nothing is written and the sound stays
    // at its default of 2.
    EXPECT_EQ (host.params.synthSoundParam->get(), 2);
    EXPECT_EQ (home.path().getChildFile ("Music").loadFileAsString(), "a file where the folder should be");
}

TEST (PresetLockFile, CreatedEmptyWithItsFolder)
{
    tovra_test::TemporaryHome home;
    EXPECT_TRUE (PresetFiles::createLockFileIfMissing());
    EXPECT_TRUE (home.presetFolder().getChildFile ("tovra.lock").existsAsFile());
    EXPECT_EQ (home.presetFolder().getChildFile ("tovra.lock").getSize(), 0);
    // A second call finds the file and still reports success.
    EXPECT_TRUE (PresetFiles::createLockFileIfMissing());
}
