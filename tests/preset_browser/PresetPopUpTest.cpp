// Saving: RENAME, NO and YES, the zones, and names or folders the preset store refuses.
#include "PresetBrowserFixture.h"

using namespace juce;

namespace
{
// The middle of each button zone, in pop-up coordinates. The rename zone spans x 25 to 124 and y
// 183 to 222, NO spans x 150 to 249 and YES spans x 275 to 374, as the edge tests below probe.
const Point<int> renameButton { 75, 203 }, noButton { 200, 203 }, yesButton { 325, 203 };
} // namespace

class PresetPopUpTest : public PresetBrowserTest
{
protected:
    void SetUp() override
    {
        // Each test begins with "Clean" (transpose 1) saved beside the default preset, and with
        // the pop-up visible.
        writePresets ({ { "Clean", 1 } });
        start();
        popUp->setVisible (true);
    }

    // What a user does: RENAME, type the name, then YES.
    void saveAs (const String& name)
    {
        clickPopUp (renameButton);
        auto* editor = popUp->getNameField().getCurrentTextEditor();
        // An ASSERT inside this void helper returns only from saveAs, so the calling test goes on
        // to its own checks.
        ASSERT_NE (editor, nullptr);
        editor->setText (name);
        clickPopUp (yesButton);
    }

    // Reads the named preset into the processor and returns its transposition. It replaces
    // presetName and the parameters, so call it after every check that needs the old ones.
    int transposeIn (const String& name)
    {
        *processor->presetName = name;
        processor->readSettingsFile();
        return transpose();
    }
};

TEST_F (PresetPopUpTest, StartsWithThePresetNameInTheField)
{
    EXPECT_EQ (popUp->getWidth(), 400);
    EXPECT_EQ (popUp->getHeight(), 250);
    auto& field = popUp->getNameField();
    EXPECT_EQ (field.getText(), "Kelm Defaults");
    // The field spans the whole pop-up width from y 115 to 154, above the button zones, which
    // start at y 183.
    EXPECT_EQ (field.getBounds(), Rectangle<int> (0, 115, 400, 40));
    EXPECT_TRUE (field.isEditableOnSingleClick());
    EXPECT_FALSE (field.isEditableOnDoubleClick());
    EXPECT_FALSE (field.doesLossOfFocusDiscardChanges());
    EXPECT_TRUE (popUp->getProblem().isEmpty());
}

TEST_F (PresetPopUpTest, SavingUnderANewNameMakesItTheCurrentPreset)
{
    // Transpose 6 is the value the new "Crunch" must carry; "Clean" is read to show that the save
    // leaves other presets as they were.
    setTranspose (*processor, 6);
    const auto clean = presetFile ("Clean").loadFileAsString();

    saveAs ("Crunch");

    EXPECT_FALSE (popUp->isVisible());
    EXPECT_EQ (popUpMessagesSent(), 1);
    EXPECT_EQ (presetName(), "Crunch");
    EXPECT_EQ (popUp->getNameField().getText(), "Crunch");
    // After the save the new file is the reference, so the parameters match it again.
    EXPECT_FALSE (processor->parametersDifferFromPreset());
    EXPECT_EQ (presetFile ("Clean").loadFileAsString(), clean);

    // Resetting the parameter to 0 first proves that the 6 read back comes from the file and not
    // from the live parameter.
    setTranspose (*processor, 0);
    EXPECT_EQ (transposeIn ("Crunch"), 6);
}

TEST_F (PresetPopUpTest, SavingUnderTheCurrentNameReplacesThatPreset)
{
    *processor->presetName = "Clean";
    // Makes "Clean" current as a load would, then copies its name into the field, because only
    // updateNameField does that.
    processor->readSettingsFile();
    popUp->updateNameField();
    setTranspose (*processor, -12);
    const auto defaults = presetFile ("Kelm Defaults").loadFileAsString();
    // Counted so the check afterwards shows that the file was replaced and no new one was added.
    const auto presetCount = home.presetFolder().getNumberOfChildFiles (File::findFiles);

    // YES without RENAME saves under the field's text, which here is "Clean".
    clickPopUp (yesButton);

    EXPECT_FALSE (popUp->isVisible());
    EXPECT_EQ (popUpMessagesSent(), 1);
    EXPECT_EQ (presetName(), "Clean");
    EXPECT_EQ (home.presetFolder().getNumberOfChildFiles (File::findFiles), presetCount);
    EXPECT_EQ (presetFile ("Kelm Defaults").loadFileAsString(), defaults);
    setTranspose (*processor, 0);
    EXPECT_EQ (transposeIn ("Clean"), -12);
}

TEST_F (PresetPopUpTest, EditingByClickingTheNameItselfSavesToo)
{
    // A single click on the name opens its editor (the field is editable on a single click, see above);
    // offscreen the label can't tell that the click landed on it, so the editor is opened as it would.
    auto& field = popUp->getNameField();
    ASSERT_TRUE (field.isEditableOnSingleClick());
    field.showEditor();
    ASSERT_NE (field.getCurrentTextEditor(), nullptr);
    field.getCurrentTextEditor()->setText ("Lead");
    clickPopUp (yesButton);

    EXPECT_EQ (presetName(), "Lead");
    EXPECT_TRUE (presetFile ("Lead").existsAsFile());
    EXPECT_FALSE (popUp->isVisible());
}

TEST_F (PresetPopUpTest, NoRestoresTheNameAndSavesNothing)
{
    setTranspose (*processor, 6);
    const auto before = filesUnderHome();

    clickPopUp (renameButton);
    // The name is edited before NO, to show that NO drops the typed "Other" and closes the editor.
    popUp->getNameField().getCurrentTextEditor()->setText ("Other");
    clickPopUp (noButton);

    EXPECT_FALSE (popUp->isVisible());
    EXPECT_EQ (popUpMessagesSent(), 1);
    EXPECT_EQ (popUp->getNameField().getText(), "Kelm Defaults");
    EXPECT_EQ (popUp->getNameField().getCurrentTextEditor(), nullptr);
    EXPECT_EQ (presetName(), "Kelm Defaults");
    EXPECT_EQ (transpose(), 6);
    // Comparing the content of every file shows that NO writes nothing, not even the changed
    // transpose.
    EXPECT_TRUE (filesUnderHome() == before);
}

TEST_F (PresetPopUpTest, AClickOutsideTheThreeZonesDoesNothing)
{
    popUp->getNameField().setText ("Edited", dontSendNotification);
    const auto before = filesUnderHome();

    // The title, the question, the empty corners and the edges just outside each zone.
    const Point<int> points[] = { { 200, 30 }, { 200, 80 }, { 2, 2 }, { 398, 248 }, { 200, 240 },
                                  { 24, 200 }, { 125, 200 }, { 75, 182 }, { 75, 223 },
                                  { 149, 200 }, { 250, 200 }, { 274, 200 }, { 375, 200 }, { 325, 223 } };
    // The points (24,200) and (125,200) lie one pixel left and right of the rename zone, and
    // (75,182) and (75,223) one pixel above and below it. The rest probe NO and YES the same way.
    // Every point must leave zero messages, not just the last.
    for (const auto p : points)
    {
        SCOPED_TRACE (p.toString());
        clickPopUp (p);
        EXPECT_TRUE (popUp->isVisible());
        EXPECT_EQ (popUp->getNameField().getCurrentTextEditor(), nullptr);
        EXPECT_EQ (popUp->getNameField().getText(), "Edited");
        EXPECT_EQ (popUpMessagesSent(), 0);
    }
    EXPECT_EQ (presetName(), "Kelm Defaults");
    EXPECT_TRUE (filesUnderHome() == before);
}

TEST_F (PresetPopUpTest, TheZonesIncludeTheirTopLeftEdges)
{
    // (25,183) is the rename zone's top-left pixel and (150,183) is NO's, so each zone includes
    // its top and left edges.
    clickPopUp ({ 25, 183 });
    EXPECT_NE (popUp->getNameField().getCurrentTextEditor(), nullptr);
    clickPopUp ({ 150, 183 });
    EXPECT_FALSE (popUp->isVisible());
    EXPECT_EQ (popUpMessagesSent(), 1);

    popUp->setVisible (true);
    // (374,222) is YES's bottom-right pixel. It saves under "Kelm Defaults", the name NO put back
    // in the field.
    clickPopUp ({ 374, 222 });
    EXPECT_FALSE (popUp->isVisible());
    EXPECT_EQ (popUpMessagesSent(), 1);
}

TEST_F (PresetPopUpTest, ARefusedNameSavesNothingAndSaysWhy)
{
    struct Case { const char* name; const char* why; };
    const Case cases[] = {
        { "", "Please type a name first." },
        { "..", "Please choose another name." },
        { ".", "Please choose another name." },
        { "a/b", "A name can't contain / or \\." },
        { "../../Clean", "A name can't contain / or \\." },
        { "sub\\name", "A name can't contain / or \\." },
        { "line\nbreak", "A name can't contain tabs or line breaks." },
        { "tab\there", "A name can't contain tabs or line breaks." },
        { "bell\x07", "A name can't contain tabs or line breaks." },
    };
    // A changed transpose makes any file written by mistake differ from the one saved before.
    setTranspose (*processor, 6);
    const auto before = filesUnderHome();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A refusal leaves the pop-up open, so each case starts from the state the previous one
        // left.
        saveAs (c.name);

        EXPECT_TRUE (popUp->isVisible());
        EXPECT_EQ (popUp->getProblem(), c.why);
        EXPECT_EQ (popUpMessagesSent(), 0);
        EXPECT_EQ (presetName(), "Kelm Defaults");
        EXPECT_EQ (popUp->getNameField().getText(), String (c.name));   // kept, to be mended
        EXPECT_TRUE (processor->parametersDifferFromPreset());           // the loaded preset is still the old one
        EXPECT_TRUE (filesUnderHome() == before);
        // A file named after Clean that escaped the preset folder into the home folder would show
        // here.
        EXPECT_FALSE (home.path().getChildFile ("Clean.tovra_kelm").exists());
    }

    // Mending the name answers the complaint, and then the save goes through.
    saveAs ("Mended");
    EXPECT_TRUE (popUp->getProblem().isEmpty());
    EXPECT_FALSE (popUp->isVisible());
    EXPECT_EQ (presetName(), "Mended");
    EXPECT_EQ (popUpMessagesSent(), 1);
}

TEST_F (PresetPopUpTest, AFileThatCannotBeWrittenKeepsTheOldPresetAndSaysSo)
{
    ASSERT_TRUE (presetFile ("Blocked").createDirectory());   // where the file would go, a folder stands
    const auto before = filesUnderHome();

    // A folder in the way, and a name longer than a file name may be.
    for (const auto& name : { String ("Blocked"), String::repeatedString ("Long ", 60) })
    {
        // Both names pass the name rules, so the refusal comes from the write itself and gives the
        // general message. Sixty copies of "Long " make a 300-character name.
        SCOPED_TRACE (name);
        saveAs (name);

        EXPECT_TRUE (popUp->isVisible());
        EXPECT_EQ (popUp->getProblem(), "Couldn't save the preset.");
        EXPECT_EQ (presetName(), "Kelm Defaults");
        EXPECT_EQ (popUpMessagesSent(), 0);
        EXPECT_TRUE (filesUnderHome() == before);
    }
}

TEST_F (PresetPopUpTest, TheComplaintGoesWithNoAndWithTheNextOpening)
{
    saveAs ("a/b");
    ASSERT_FALSE (popUp->getProblem().isEmpty());
    // NO clears the complaint and also restores the field to the current preset's name.
    clickPopUp (noButton);
    EXPECT_TRUE (popUp->getProblem().isEmpty());
    EXPECT_EQ (popUp->getNameField().getText(), "Kelm Defaults");

    popUp->setVisible (true);
    saveAs ("");
    ASSERT_FALSE (popUp->getProblem().isEmpty());
    // Hiding and then showing the pop-up clears the complaint without pressing any button.
    popUp->setVisible (false);
    popUp->setVisible (true);
    EXPECT_TRUE (popUp->getProblem().isEmpty());
}

TEST_F (PresetPopUpTest, UpdateNameFieldFollowsThePresetName)
{
    *processor->presetName = "Clean";
    // The field takes presetName without any change message being sent.
    popUp->updateNameField();
    EXPECT_EQ (popUp->getNameField().getText(), "Clean");
    EXPECT_EQ (popUpMessagesSent(), 0);
}
