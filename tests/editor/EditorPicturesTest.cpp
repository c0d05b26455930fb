// Pictures of the whole editor for a person to look at, in <build>/ui-reference/: each tab, the
// CONVERSION tab's graph view, and the clipping warning. The editor has heard a few plucked notes first,
// at a moderate level, so the note display and the graphs show something.
#include "EditorTest.h"

using namespace juce;

namespace
{
class EditorPictures : public EditorTest
{
protected:
    EditorPictures()
    {
        for (double frequency : { 82.41, 146.83, 196.0, 110.0 })
            playAndTick (frequency, 1.5, 0.08f);
    }

    Image picture() { return uitest::painted (*editor); }

    static constexpr uint32 orange = 0xFFFCAF2D;
};
} // namespace

TEST_F (EditorPictures, EachTab)
{
    ASSERT_EQ (window.noteViewer->noteName, "A");

    for (auto* tab : { window.conversionTab.get(), window.midiTab.get(), window.synthTab.get(), window.aboutTab.get() })
    {
        window.changeListenerCallback (tab);
        const auto image = picture();

        // The selected tab is a white box, the name "Tovra" orange in the top right corner.
        EXPECT_TRUE (uitest::pixelIs (image, tab->getX() + 3, tab->getY() + 60, Colour (0xFFFFFFFF))) << tab->getName();
        EXPECT_GT (uitest::countPixels (image, { 440, 0, 190, 90 }, Colour (orange)), 200);
        uitest::saveReference (image, "editor-" + tab->getName());
    }
}

TEST_F (EditorPictures, ConversionGraphs)
{
    window.convPanel->mouseDown (uitest::mouseAt (*window.convPanel, { 390.0f, 20.0f }));
    ASSERT_TRUE (window.convPanel->showsGraphs());
    const auto image = picture();

    const auto origin = window.convPanel->getPosition();
    EXPECT_GT (uitest::countPixels (image, window.convPanel->confidenceGraph->getBounds() + origin, Colour (0xFFB0CB07)), 50);
    EXPECT_GT (uitest::countPixels (image, window.convPanel->dbGraph->getBounds() + origin, Colour (0xFFE71A61)), 50);
    uitest::saveReference (image, "editor-CONVERSION-graphs");
}

TEST_F (EditorPictures, PeakWarning)
{
    warningWindow (2);
    ASSERT_TRUE (window.peakWarning->isVisible());

    const auto image = picture();
    EXPECT_TRUE (uitest::pixelIs (image, 120, 86, Colour (0xFF303030)));   // the box covers the panel
    uitest::saveReference (image, "editor-peak-warning");
}
