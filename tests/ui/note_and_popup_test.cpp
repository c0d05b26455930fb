/*
 * Tests NoteViewer's layout and drawing, and PopUpBox's size, drawing and click handling. Each
 * component is painted with the painted helper, and the bounds of its white text are read from
 * clipped regions of the image. NoteViewer's public text fields are set directly before painting;
 * PopUpBox keeps its title and text and is expected to hide on a mouse-down anywhere.
 */
#include "UiTestSupport.h"

#include "NoteViewer.h"
#include "PopUpBox.h"

using namespace juce;
using namespace uitest;

using NoteViewerTest = UiTest;

TEST_F (NoteViewerTest, NoteAreaFollowsTheDisplaySize)
{
    // Both cases put the area's top near 14% and its height near 87% of the display height (28/199
    // and 174/199; 10/70 and 61/70), across the full width.
    EXPECT_EQ (NoteViewer::noteArea (168, 199), Rectangle<int> (0, 28, 168, 174));
    EXPECT_EQ (NoteViewer::noteArea (168, 70), Rectangle<int> (0, 10, 168, 61));
}

TEST_F (NoteViewerTest, FreshDisplayShowsTheHeadingAndDashes)
{
    NoteViewer viewer;
    viewer.setSize (168, 199);
    EXPECT_EQ (viewer.noteName, String ("--"));
    EXPECT_TRUE (viewer.velocityText.isEmpty() && viewer.octaveNumber.isEmpty() && viewer.octaveLabel.isEmpty());

    const auto image = painted (viewer);
    const auto white = Colour (0xFFFFFFFF);
    // The heading region covers rows 0 to 39 and the note region starts at row 60, so each text is
    // measured on its own.
    const auto heading = boundsOf (image.getClippedImage ({ 0, 0, 168, 40 }), white);
    const auto note = boundsOf (image.getClippedImage ({ 0, 60, 168, 139 }), white);

    // "Note" centred over the dashes, which sit in the note area below it.
    ASSERT_FALSE (heading.isEmpty());
    ASSERT_FALSE (note.isEmpty());
    EXPECT_NEAR (heading.getCentreX(), 84, 3);
    EXPECT_NEAR (note.getCentreX(), 84, 3);
    EXPECT_GT (note.getWidth(), heading.getWidth() / 2);   // drawn far larger than the heading
}

TEST_F (NoteViewerTest, ANoteNameIsDrawnLargeInTheNoteArea)
{
    NoteViewer viewer;
    viewer.setSize (168, 199);
    viewer.noteName = "C#";
    const auto image = painted (viewer);
    // The region covers rows 45 to 198, below the heading.
    const auto note = boundsOf (image.getClippedImage ({ 0, 45, 168, 154 }), Colour (0xFFFFFFFF));

    ASSERT_FALSE (note.isEmpty());
    EXPECT_GT (note.getHeight(), 80);      // capital letters of a 150 px font
    EXPECT_NEAR (note.getCentreX(), 84, 4);
}

using PopUpBoxTest = UiTest;

TEST_F (PopUpBoxTest, NewBoxIs400By250AndKeepsItsTexts)
{
    PopUpBox box ("WARNING", "Your audio signal peaks.");
    EXPECT_EQ (box.getWidth(), 400);
    EXPECT_EQ (box.getHeight(), 250);
    EXPECT_EQ (box.title, String ("WARNING"));
    EXPECT_EQ (box.text, String ("Your audio signal peaks."));
}

TEST_F (PopUpBoxTest, DrawsADarkPanelWithAnOkFace)
{
    PopUpBox box ("WARNING", "Please lower the input gain.");
    const auto image = painted (box);
    const auto white = Colour (0xFFFFFFFF);

    EXPECT_TRUE (pixelIs (image, 0, 0, Colour (0xFF303030), 0));
    EXPECT_TRUE (pixelIs (image, 399, 249, Colour (0xFF303030), 0));
    // These two points lie just inside opposite corners of the OK face, the region x 127 to 276, y
    // 184 to 223 counted below.
    EXPECT_TRUE (pixelIs (image, 128, 185, Colour (0xFF222222), 0));
    EXPECT_TRUE (pixelIs (image, 276, 223, Colour (0xFF222222), 0));

    // White text in each of the three places: title, message, "OK".
    EXPECT_GT (countPixels (image, { 21, 5, 355, 51 }, white), 50);
    EXPECT_GT (countPixels (image, { 21, 56, 355, 112 }, white), 50);
    EXPECT_GT (countPixels (image, { 127, 184, 150, 40 }, white), 20);
}

TEST_F (PopUpBoxTest, AClickAnywhereHidesIt)
{
    PopUpBox box ("WARNING", "Please lower the input gain.");
    // On the title, on the message, on the "OK" face and in an empty corner.
    for (auto p : { Point<float> (200.0f, 30.0f), Point<float> (200.0f, 110.0f), Point<float> (200.0f, 204.0f),
                    Point<float> (2.0f, 247.0f) })
    {
        // The previous click hid the box, so it is shown again; otherwise an already hidden box
        // would pass without any click.
        box.setVisible (true);
        // mouseDown is called directly, with an event built by mouseAt at this point in the box's
        // coordinates.
        box.mouseDown (mouseAt (box, p));
        EXPECT_FALSE (box.isVisible()) << p.toString();
    }
}
