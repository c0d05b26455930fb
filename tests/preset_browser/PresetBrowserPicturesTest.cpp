// Reference pictures of the preset browser for a person to look at, and checks that what they show stays
// inside its place: <build>/ui-reference/PresetSelector*.png and PresetPopUp*.png.
#include "PresetBrowserFixture.h"

using namespace juce;
using namespace uitest;

class PresetBrowserPictures : public PresetBrowserTest
{
protected:
    void SetUp() override { start(); }

    // The main window's part of the screen that the browser uses, with the pop-up open over it as it is
    // placed there: (118, 84) to (624, 334).
    Image browserInItsPlace()
    {
        Component window;
        window.setSize (630, 390);
        window.addAndMakeVisible (*selector);
        window.addAndMakeVisible (*popUp);
        popUp->toFront (false);
        auto image = painted (window);
        window.removeAllChildren();
        return image;
    }
};

TEST_F (PresetBrowserPictures, Selector)
{
    const auto white = Colour (0xFFFFFFFF);
    struct Case { const char* text; const char* picture; bool whole; };
    const Case cases[] = { { "Kelm Defaults", "PresetSelector", true },
                           { "Save preset", "PresetSelector-changed", true },
                           { "Clean", nullptr, true },
                           { "Clean Funk Rhythm for the Bridge", "PresetSelector-long", false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        selector->displayText = c.text;
        const auto image = painted (*selector);
        if (c.picture != nullptr)
            saveReference (image, c.picture);

        // The text stays in the middle between the arrows, whole when it can be (no ellipsis: the last
        // glyph ends where the whole text would), and the arrows are where they belong.
        const auto textBounds = boundsOf (image, white);
        EXPECT_GE (textBounds.getX(), 31);
        EXPECT_LE (textBounds.getRight(), 153);
        EXPECT_NEAR (textBounds.getCentreX(), 92, 3);

        GlyphArrangement glyphs;
        glyphs.addFittedText (Font (30.0f), c.text, 31.0f, 0.0f, 122.0f, 48.0f, Justification::centred, 1,
                              PresetSelector::minimumTextScale);
        const auto last = glyphs.getGlyph (glyphs.getNumGlyphs() - 1);
        EXPECT_EQ (last.getCharacter() != '.', c.whole);

        EXPECT_GT (countPixels (image, { 5, 8, 12, 32 }, Colour (0xFF808080), 60), 10);
        EXPECT_GT (countPixels (image, { 167, 8, 12, 32 }, Colour (0xFF808080), 60), 10);
    }
}

TEST_F (PresetBrowserPictures, OpenSavePopUp)
{
    popUp->setVisible (true);
    const auto image = painted (*popUp);
    saveReference (image, "PresetPopUp");
    const auto window = browserInItsPlace();
    saveReference (window, "PresetPopUp-in-window");

    // Beside the open pop-up the strip shows its arrow but no cut-off piece of the name.
    EXPECT_EQ (countPixels (window, { 518, 96, 106, 48 }, Colour (0xFFFFFFFF), 60), 0);
    EXPECT_GT (countPixels (window, { 607, 104, 12, 32 }, Colour (0xFF808080), 60), 10);

    const auto white = Colour (0xFFFFFFFF);
    EXPECT_TRUE (pixelIs (image, 0, 0, Colour (0xFF333333), 0));
    EXPECT_GT (countPixels (image, { 21, 5, 355, 51 }, white), 50);      // title
    EXPECT_GT (countPixels (image, { 21, 60, 355, 50 }, white), 50);     // question
    EXPECT_GT (countPixels (image, { 0, 115, 400, 40 }, white), 50);     // name
    for (const auto& zone : { popUp->renameZone, popUp->cancelZone, popUp->saveZone })
        EXPECT_GT (countPixels (image, zone, white), 20) << zone.toString();
}

TEST_F (PresetBrowserPictures, PopUpSayingWhyNothingWasSaved)
{
    popUp->setVisible (true);
    const auto question = boundsOf (painted (*popUp).getClippedImage ({ 0, 56, 400, 59 }), Colour (0xFFFFFFFF), 60)
                              .translated (0, 56);

    popUp->getNameField().setText ("Lead/Crunch", dontSendNotification);
    popUp->mouseDown (mouseAt (*popUp, { 325.0f, 203.0f }));
    ASSERT_FALSE (popUp->getProblem().isEmpty());

    const auto image = painted (*popUp);
    saveReference (image, "PresetPopUp-refused");
    EXPECT_GT (countPixels (image, { 21, 60, 355, 50 }, Colour (0xFFFCAF2D)), 50);

    // The longest complaint stays inside the pop-up's text column, clear of the title and the name.
    popUp->getNameField().setText ("tab\there", dontSendNotification);
    popUp->mouseDown (mouseAt (*popUp, { 325.0f, 203.0f }));
    const auto longest = painted (*popUp);
    saveReference (longest, "PresetPopUp-refused-long");
    const auto complaint = boundsOf (longest, Colour (0xFFFCAF2D), 60);
    EXPECT_NEAR (complaint.getCentreY(), question.getCentreY(), 2) << complaint.toString() << " " << question.toString();
    EXPECT_GE (complaint.getX(), 21);
    EXPECT_LE (complaint.getRight(), 376);
    EXPECT_GE (complaint.getY(), 60);
    EXPECT_LE (complaint.getBottom(), 115);
}

TEST_F (PresetBrowserPictures, AnArrowClickedBesideTheOpenPopUpChangesNothingOnScreen)
{
    followBrowsesAsTheMainWindowDoes();
    selector->mouseDown (mouseAt (*selector, { 92.0f, 24.0f }));
    ASSERT_TRUE (popUp->isVisible());
    popUp->getNameField().setText ("My Lead", dontSendNotification);
    const auto before = browserInItsPlace();

    selector->mouseDown (mouseAt (*selector, { 170.0f, 24.0f }));
    selector->dispatchPendingMessages();
    const auto after = browserInItsPlace();
    saveReference (after, "PresetPopUp-in-window-arrow-clicked");

    EXPECT_TRUE (sameImage (before, after));
    EXPECT_EQ (popUp->getNameField().getText(), "My Lead");
}
