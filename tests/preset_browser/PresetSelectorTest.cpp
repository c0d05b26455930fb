// Browsing: the strip's three zones, the sorted list, wrap-around at both ends and the start position.
#include "PresetBrowserFixture.h"
#include "SpecialFiles.h"

using namespace juce;

namespace
{
// The strip's zones are x 0 to 30 on the left, 31 to 153 in the middle and 154 to 183 on the
// right, so these three points sit well inside each zone.
constexpr int leftEnd = 10, middle = 92, rightEnd = 170;   // on the strip of 184 x 48 the main window gives it

// Saved before the start: in name order ignoring case they read Clean, drive, Kelm Defaults.
const std::initializer_list<std::pair<const char*, int>> threePresets { { "Kelm Defaults", 3 }, { "drive", 2 }, { "Clean", 1 } };
} // namespace

using PresetSelectorTest = PresetBrowserTest;

TEST_F (PresetSelectorTest, ListsThePresetFilesByNameIgnoringCase)
{
    // "Alpha" and "alpha" differ only in case; both are listed, upper case first. A text file and
    // a folder with the preset extension are left out.
    writePresets ({ { "beta", 0 }, { "Alpha", 0 }, { "gamma", 0 }, { "Zed", 0 }, { "alpha", 0 } });
    home.presetFolder().getChildFile ("notes.txt").replaceWithText ("not a preset");
    home.presetFolder().getChildFile ("Folder.tovra_kelm").createDirectory();
    start();

    StringArray names;
    for (const auto& f : selector->getPresetFiles())
        names.add (f.getFileNameWithoutExtension());
    EXPECT_EQ (names.joinIntoString ("|"), "Alpha|alpha|beta|gamma|Kelm Defaults|Zed");
    // The browse position is 0 even though the loaded "Kelm Defaults" is fifth: browsing starts at
    // the first entry, not at the loaded preset.
    EXPECT_EQ (selector->getPresetIndex(), 0);
    EXPECT_EQ (selector->displayText, "Kelm Defaults");
}

TEST_F (PresetSelectorTest, FilesWhoseNamesTheStoreRefusesAreNotListed)
{
    // Names the folder can hold but a preset can't have: they could never be loaded by name.
    for (const char* fileName : { ".tovra_kelm", "..tovra_kelm", "tab\there.tovra_kelm", "back\\slash.tovra_kelm" })
        home.presetFolder().getChildFile (fileName).replaceWithText ("x");
    start();

    // Only the default preset remains, because every one of the four files has a name the store
    // refuses.
    ASSERT_EQ (selector->getPresetFiles().size(), 1);
    EXPECT_EQ (selector->getPresetFiles()[0], presetFile ("Kelm Defaults"));
}

// Only what the store can load is listed: a FIFO, a link to nothing or to a FIFO or folder under a preset's
// name is no preset, and browsing never comes near it. A link to a preset file is one.
TEST_F (PresetSelectorTest, OnlyRegularFilesAreListed)
{
    writePresets ({ { "Alpha", 1 }, { "Beta", 2 } });
    for (const auto kind : { tovra_test::SpecialKind::fifo, tovra_test::SpecialKind::linkToNothing,
                             tovra_test::SpecialKind::linkToFifo, tovra_test::SpecialKind::linkToFolder })
        tovra_test::makeSpecial (kind, presetFile (tovra_test::nameOf (kind)));
    // A link to an existing preset file is a preset under its own name, "Linked".
    ASSERT_EQ (::symlink (presetFile ("Alpha").getFullPathName().toRawUTF8(), presetFile ("Linked").getFullPathName().toRawUTF8()), 0);
    start();

    StringArray names;
    for (const auto& f : selector->getPresetFiles())
        names.add (f.getFileNameWithoutExtension());
    EXPECT_EQ (names.joinIntoString ("|"), "Alpha|Beta|Kelm Defaults|Linked");

    tovra_test::FifoWatchdog watchdog (presetFile ("FIFO"));
    // From index 0 (Alpha): Beta, Kelm Defaults, Linked, then a wrap back to Alpha. Every special
    // file is passed by.
    for (int i = 0; i < 4; ++i)
        clickSelector (rightEnd);
    EXPECT_FALSE (watchdog.gotStuck());
    EXPECT_EQ (presetName(), "Alpha");   // once round the list, Linked last
}

TEST_F (PresetSelectorTest, ThreePresetsForwardAndBackWrapAround)
{
    writePresets (threePresets);
    start();
    ASSERT_EQ (transpose(), 3);   // "Kelm Defaults" is loaded at start, the browse position is the first entry

    struct Click { int x; const char* loads; int transpose; };
    // Trace from index 0 (Clean). Right goes to drive 1, then Kelm Defaults 2, then wraps to Clean
    // 0. Left wraps to Kelm Defaults 2, then drive 1, then Clean 0, then wraps to 2 again. A last
    // right wraps to Clean 0.
    const Click clicks[] = {
        { rightEnd, "drive", 2 },         { rightEnd, "Kelm Defaults", 3 }, { rightEnd, "Clean", 1 },
        { leftEnd, "Kelm Defaults", 3 },  { leftEnd, "drive", 2 },          { leftEnd, "Clean", 1 },
        { leftEnd, "Kelm Defaults", 3 },  { rightEnd, "Clean", 1 },
    };
    for (const auto& click : clicks)
    {
        SCOPED_TRACE (String (click.x) + " -> " + click.loads);
        clickSelector (click.x);
        EXPECT_EQ (presetName(), click.loads);
        EXPECT_EQ (transpose(), click.transpose);
        // A load makes the preset the reference, so the parameters match it.
        EXPECT_FALSE (processor->parametersDifferFromPreset());
        // Exactly one change message per load.
        EXPECT_EQ (selectorMessagesSent(), 1);
        EXPECT_FALSE (popUp->isVisible());
    }
}

TEST_F (PresetSelectorTest, FirstClickFromAFreshStartStepsFromTheFirstEntry)
{
    writePresets (threePresets);
    struct Case { int x; const char* loads; };
    for (const auto& c : { Case { rightEnd, "drive" }, Case { leftEnd, "Kelm Defaults" } })
    {
        SCOPED_TRACE (c.loads);
        start();
        clickSelector (c.x);
        EXPECT_EQ (presetName(), c.loads);
        // From index 0, right steps to 1 and left wraps to the last index, 2, whichever preset was
        // loaded at start.
        EXPECT_EQ (selector->getPresetIndex(), c.x == rightEnd ? 1 : 2);
    }
}

TEST_F (PresetSelectorTest, TheEndsReachThirtyPixelsInAndTheMiddleOpensThePopUp)
{
    writePresets (threePresets);

    struct Case { int x; const char* loads; };   // nullptr: the pop-up opens and nothing loads
    // Each zone boundary is tried from both sides: 30 and 31, then 153 and 154.
    const Case cases[] = { { 0, "Kelm Defaults" }, { 30, "Kelm Defaults" }, { 31, nullptr }, { middle, nullptr },
                           { 153, nullptr }, { 154, "drive" }, { 183, "drive" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.x);
        // Starting afresh each case makes every click the first one from index 0. Left wraps to
        // Kelm Defaults and right steps to drive.
        start();
        // Transpose 9 shows whether a click that opens the pop-up leaves the parameters alone.
        setTranspose (*processor, 9);
        const auto before = filesUnderHome();
        clickSelector (c.x);

        if (c.loads == nullptr)
        {
            EXPECT_TRUE (popUp->isVisible());
            EXPECT_EQ (presetName(), "Kelm Defaults");
            EXPECT_EQ (transpose(), 9);
            EXPECT_EQ (selectorMessagesSent(), 0);
            EXPECT_EQ (selector->getPresetIndex(), 0);
            EXPECT_TRUE (filesUnderHome() == before);
        }
        else
        {
            EXPECT_FALSE (popUp->isVisible());
            EXPECT_EQ (presetName(), c.loads);
            EXPECT_EQ (selectorMessagesSent(), 1);
        }
    }
}

TEST_F (PresetSelectorTest, WhileThePopUpIsOpenTheArrowsDoNothingAndTheTypedNameStays)
{
    writePresets (threePresets);

    struct Case { bool typing; int x; bool closeWithYes; const char* loadsAfterwards; };
    const Case cases[] = {
        { true,  leftEnd,  false, "Kelm Defaults" },   // still typing in the open field
        { true,  rightEnd, false, "drive" },
        { false, rightEnd, false, "drive" },           // typed, field closed
        { false, leftEnd,  true,  "Kelm Defaults" },   // typed, field closed, then saved (last: it writes a file)
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (String (c.typing ? "typing" : "typed") + " at " + String (c.x));
        start();
        // Browses are now echoed into the field, so an arrow that did load something would
        // overwrite the typed name.
        followBrowsesAsTheMainWindowDoes();
        setTranspose (*processor, 9);

        clickSelector (middle);
        ASSERT_TRUE (popUp->isVisible());
        auto& field = popUp->getNameField();
        field.showEditor();
        ASSERT_NE (field.getCurrentTextEditor(), nullptr);
        field.getCurrentTextEditor()->setText ("My Lead");
        if (! c.typing)
            field.hideEditor (false);
        // Reads the editor's text while the editor is open and the label's text once it is closed,
        // so both cases compare the same way.
        const auto typedName = [&field] {
            auto* editor = field.getCurrentTextEditor();
            return editor != nullptr ? editor->getText() : field.getText();
        };
        const auto before = filesUnderHome();

        // A second click shows the arrows stay ignored after the first one, not only on it.
        for (int click = 0; click < 2; ++click)
        {
            clickSelector (c.x);
            EXPECT_EQ (selectorMessagesSent(), 0);
            EXPECT_EQ (presetName(), "Kelm Defaults");
            EXPECT_EQ (transpose(), 9);
            EXPECT_EQ (selector->getPresetIndex(), 0);
            EXPECT_TRUE (popUp->isVisible());
            EXPECT_EQ (typedName(), "My Lead");
            EXPECT_TRUE (filesUnderHome() == before);
        }

        // Once the pop-up has closed the arrows step through the list again.
        clickPopUp (c.closeWithYes ? Point<int> (325, 203) : Point<int> (200, 203));
        ASSERT_FALSE (popUp->isVisible());
        EXPECT_EQ (presetFile ("My Lead").existsAsFile(), c.closeWithYes);
        // Still from index 0: left wraps to Kelm Defaults and right steps to drive. The echo then
        // replaces "My Lead" in the field with that name.
        clickSelector (c.x);
        EXPECT_EQ (presetName(), c.loadsAfterwards);
        EXPECT_EQ (selectorMessagesSent(), 1);
        EXPECT_EQ (field.getText(), c.loadsAfterwards);
    }
}

TEST_F (PresetSelectorTest, ANewPresetJoinsTheListWhenItIsRebuiltAndThePositionStays)
{
    writePresets (threePresets);
    start();
    clickSelector (rightEnd);   // drive, position 1

    writePresets ({ { "Bass", 4 } });
    // "Bass" exists on disk but the list is stale, so right from drive (1) goes to Kelm Defaults
    // (2).
    clickSelector (rightEnd);
    EXPECT_EQ (presetName(), "Kelm Defaults");   // the old list until it is rebuilt

    // The rebuild keeps the number 2, not the preset. In the new list index 2 is drive, although
    // Kelm Defaults is loaded. Left then goes to Clean (1) and Bass (0).
    selector->refreshPresetList();
    ASSERT_EQ (selector->getPresetFiles().size(), 4);
    EXPECT_EQ (selector->getPresetIndex(), 2);   // now "drive" in Bass, Clean, drive, Kelm Defaults
    clickSelector (leftEnd);
    EXPECT_EQ (presetName(), "Clean");
    clickSelector (leftEnd);
    EXPECT_EQ (presetName(), "Bass");
    EXPECT_EQ (transpose(), 4);
}

TEST_F (PresetSelectorTest, AListThatShrankStepsToItsEnds)
{
    writePresets (threePresets);
    start();
    // Left from 0 wraps to 2, the last of three entries.
    clickSelector (leftEnd);   // Kelm Defaults, position 2

    ASSERT_TRUE (presetFile ("drive").deleteFile());
    ASSERT_TRUE (presetFile ("Clean").deleteFile());
    selector->refreshPresetList();
    ASSERT_EQ (selector->getPresetFiles().size(), 1);

    // Index 2 lies beyond the one-entry list; a left click lands on index 0, the only entry.
    clickSelector (leftEnd);
    EXPECT_EQ (presetName(), "Kelm Defaults");
    EXPECT_EQ (selector->getPresetIndex(), 0);
}

TEST_F (PresetSelectorTest, WithNoPresetFileTheEndsChangeNothing)
{
    start();
    // With the folder gone the list is empty. The arrows then load nothing, and they must not
    // recreate the folder.
    ASSERT_TRUE (home.presetFolder().deleteRecursively());
    selector->refreshPresetList();
    setTranspose (*processor, 5);

    for (int x : { leftEnd, rightEnd })
    {
        clickSelector (x);
        EXPECT_EQ (presetName(), "Kelm Defaults");
        EXPECT_EQ (transpose(), 5);
        EXPECT_EQ (selectorMessagesSent(), 0);
    }
    EXPECT_FALSE (home.presetFolder().exists());
}

TEST_F (PresetSelectorTest, APresetFileGoneSinceTheListWasBuiltIsWrittenFromTheCurrentValues)
{
    writePresets (threePresets);
    start();
    ASSERT_TRUE (presetFile ("drive").deleteFile());
    setTranspose (*processor, 7);

    // drive is still listed although its file is gone. The click writes it from the current values
    // (transpose 7) and makes it current instead of loading it.
    clickSelector (rightEnd);
    EXPECT_EQ (presetName(), "drive");
    EXPECT_EQ (transpose(), 7);
    EXPECT_TRUE (presetFile ("drive").existsAsFile());
    EXPECT_FALSE (processor->parametersDifferFromPreset());
}

TEST_F (PresetSelectorTest, APresetFileTurnedIntoAFifoSinceTheListWasBuiltLoadsNothingAndStays)
{
    writePresets (threePresets);
    start();
    ASSERT_TRUE (presetFile ("drive").deleteFile());
    tovra_test::makeSpecial (tovra_test::SpecialKind::fifo, presetFile ("drive"));
    // Taken before the click, so the comparison afterwards shows the FIFO was left untouched.
    const auto before = tovra_test::snapshotOf (presetFile ("drive"));
    setTranspose (*processor, 7);

    {
        tovra_test::FifoWatchdog watchdog (presetFile ("drive"));
        clickSelector (rightEnd);
        EXPECT_FALSE (watchdog.gotStuck());
    }
    // The name moves to drive but no values load, so transpose stays 7 and differs from the named
    // preset.
    EXPECT_EQ (presetName(), "drive");
    EXPECT_EQ (transpose(), 7);
    EXPECT_TRUE (processor->parametersDifferFromPreset());
    EXPECT_TRUE (tovra_test::snapshotOf (presetFile ("drive")) == before);
}

TEST_F (PresetSelectorTest, TooltipExplainsTheStrip)
{
    start();
    // The text is checked word for word, line breaks included, so any change to the wording must
    // be made here too.
    EXPECT_EQ (selector->getTooltip(),
               "Used to select preset, use arrows to browse\n"
               "Click in the center in order to save (edit the text to save as another preset)\n"
               "otherwise overwrite the current preset.");
}
