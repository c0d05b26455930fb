/*
 * Checks the plug-in's look-and-feel, held by the fixture as lookAndFeel, against fixed
 * expectations: its colour table, the embedded typeface that every font family is expected to
 * resolve to, font heights for buttons, menus and combo boxes, and the pixels of buttons, toggles
 * and linear sliders. Most tests either query lookAndFeel directly or draw into an image through
 * drawn() and inspect it with pixelIs, countPixels, boundsOf and sameImage. The font-cache test
 * destroys the fixture's lookAndFeel and puts a new one in its place, installing it as JUCE's
 * default again before it ends.
 */
#include "UiTestSupport.h"

using namespace juce;
using namespace uitest;

namespace
{
// Every resolved typeface is compared against this exact name, so a face reporting any other name
// fails the test.
const String embeddedFamily = "Open Sans Condensed";
}

using LookAndFeelTest = UiTest;

TEST_F (LookAndFeelTest, ColourTableHoldsTheElevenColours)
{
    // Each entry pairs a JUCE colour id with the ARGB value findColour must return; the failure
    // message prints the id in hex to show which entry differs.
    const struct { int id; uint32 argb; } expected[] = {
        { PopupMenu::highlightedBackgroundColourId, 0xFF808080 },
        { PopupMenu::backgroundColourId,            0xFF666666 },
        { ComboBox::textColourId,                   0xFF000000 },
        { PopupMenu::textColourId,                  0xFFFFFFFF },
        { ComboBox::backgroundColourId,             0xFF666666 },
        { ComboBox::outlineColourId,                0xFF666666 },
        { ComboBox::buttonColourId,                 0xFF666666 },
        { TooltipWindow::backgroundColourId,        0xFF000000 },
        { TooltipWindow::textColourId,              0xFFFFFFFF },
        { AlertWindow::backgroundColourId,          0xFF000000 },
        { AlertWindow::textColourId,                0xFFFFFFFF },
    };
    for (const auto& e : expected)
        EXPECT_EQ (lookAndFeel->findColour (e.id).getARGB(), e.argb) << "colour id 0x" << String::toHexString (e.id);
}

TEST_F (LookAndFeelTest, EveryFontResolvesToTheEmbeddedTypeface)
{
    // The list mixes a custom name, the platform defaults reported by Font, a common system family
    // and a family that does not exist, so a pass shows the result does not depend on the family
    // being installed.
    const String families[] = { "Rediv", Font::getDefaultSansSerifFontName(), Font::getDefaultSerifFontName(),
                                Font::getDefaultMonospacedFontName(), "DejaVu Sans", "No Such Family" };
    const int styles[] = { Font::plain, Font::bold, Font::italic };

    for (const auto& family : families)
        for (auto style : styles)
        {
            Font font (family, 17.0f, style);
            auto face = font.getTypefacePtr();
            // ASSERT ends the test here, so a null face is never dereferenced on the next line.
            ASSERT_NE (face, nullptr);
            EXPECT_EQ (face->getName(), embeddedFamily) << family << " style " << style;
        }

    EXPECT_EQ (Font().getTypefacePtr()->getName(), embeddedFamily);
}

TEST_F (LookAndFeelTest, TextDrawsTheSameWhateverTheFamilyName)
{
    const auto drawText = [] (const String& family)
    {
        return drawn (200, 40, [&] (Graphics& g)
        {
            g.setColour (Colours::white);
            g.setFont (Font (family, 24.0f, Font::plain));
            g.drawText ("C# 0.78 GAIN", Rectangle<int> (0, 0, 200, 40), Justification::centred, true);
        });
    };

    const auto rediv = drawText ("Rediv");
    // Two blank images would also compare equal, so at least 50 white pixels must be drawn before
    // the comparisons below mean anything.
    EXPECT_GT (countPixels (rediv, rediv.getBounds(), Colours::white), 50);   // something was drawn
    EXPECT_TRUE (sameImage (rediv, drawText ("DejaVu Sans")));
    EXPECT_TRUE (sameImage (rediv, drawText (Font::getDefaultSansSerifFontName())));
}

TEST_F (LookAndFeelTest, FontsResolvedUnderAnEarlierDefaultAreNotKept)
{
    // A face cached while JUCE's own look-and-feel was the default must not outlive the installation.
    LookAndFeel::setDefaultLookAndFeel (nullptr);
    // The default has already been switched back to JUCE's own look-and-feel, so the font lookup
    // below runs without this look-and-feel installed.
    lookAndFeel.reset();
    // This shows the check on the line after reinstalling cannot pass by chance, since without the
    // look-and-feel the same family resolves to another face.
    EXPECT_NE (Font ("Rediv", 12.0f, Font::plain).getTypefacePtr()->getName(), embeddedFamily);

    lookAndFeel = std::make_unique<tovra_lookandfeel>();
    LookAndFeel::setDefaultLookAndFeel (lookAndFeel.get());
    // The same family, font size and style are asked for again; they must now give the embedded
    // face, so a face found under the previous default must not be reused.
    EXPECT_EQ (Font ("Rediv", 12.0f, Font::plain).getTypefacePtr()->getName(), embeddedFamily);
}

TEST_F (LookAndFeelTest, TextButtonFontGrowsWithTheButtonUpToFifteen)
{
    // The font height is 1.2 times the button height, capped at 15: 10 gives 12, 12 gives 14.4,
    // and 13 would give 15.6, so it is held at 15.
    const struct { int buttonHeight; float fontHeight; } cases[] = {
        { 1, 1.2f }, { 10, 12.0f }, { 12, 14.4f }, { 13, 15.0f }, { 24, 15.0f }, { 200, 15.0f },
    };
    TextButton button ("b");
    for (const auto& c : cases)
    {
        const auto font = lookAndFeel->getTextButtonFont (button, c.buttonHeight);
        EXPECT_FLOAT_EQ (font.getHeight(), c.fontHeight) << "button height " << c.buttonHeight;
        EXPECT_EQ (font.getStyleFlags(), Font::plain);
    }
}

TEST_F (LookAndFeelTest, MenuAndComboFontsAreTwentyTwoHigh)
{
    ComboBox combo;
    EXPECT_FLOAT_EQ (lookAndFeel->getPopupMenuFont().getHeight(), 22.0f);
    EXPECT_FLOAT_EQ (lookAndFeel->getComboBoxFont (combo).getHeight(), 22.0f);
    EXPECT_EQ (lookAndFeel->getComboBoxFont (combo).getStyleFlags(), Font::plain);
}

TEST_F (LookAndFeelTest, ButtonBackgroundIsFlatGreyAndWhiteWhenTouched)
{
    TextButton button ("b");
    button.setSize (64, 24);
    // This colour is passed as the background argument, yet the expected colours below never
    // depend on it.
    const Colour custom (0xFF123456);   // the button's own colour is ignored

    // Only the untouched state is 0xFF666666; hovering, pressing or both give white.
    const struct { bool over, down; uint32 expected; } cases[] = {
        { false, false, 0xFF666666 }, { true, false, 0xFFFFFFFF }, { false, true, 0xFFFFFFFF }, { true, true, 0xFFFFFFFF },
    };
    for (const auto& c : cases)
    {
        const auto image = drawn (64, 24, [&] (Graphics& g)
                                  { lookAndFeel->drawButtonBackground (g, button, custom, c.over, c.down); });
        // Corners included: no rounding, no outline, no shading.
        for (auto p : { Point<int> (0, 0), Point<int> (63, 0), Point<int> (0, 23), Point<int> (63, 23), Point<int> (32, 12) })
            EXPECT_TRUE (pixelIs (image, p.x, p.y, Colour (c.expected), 3)) << "over " << c.over << " down " << c.down;
    }
}

TEST_F (LookAndFeelTest, ToggleShowsItsComponentNameInOnAndOffColours)
{
    // The component name differs from the button text on purpose, because the label is expected to
    // come from the name.
    ToggleButton toggle ("BENDS");
    toggle.setButtonText ("something else");
    toggle.setSize (200, 60);

    const auto draw = [&] (bool over, bool down)
    {
        return drawn (200, 60, [&] (Graphics& g) { lookAndFeel->drawToggleButton (g, toggle, over, down); });
    };

    for (bool on : { false, true })
    {
        toggle.setToggleState (on, dontSendNotification);
        const auto image = draw (false, false);
        // On draws black text on a white fill; off draws white text on a 0xFF808080 fill.
        const Colour fill (on ? 0xFFFFFFFF : 0xFF808080);
        const Colour text (on ? 0xFF000000 : 0xFFFFFFFF);

        EXPECT_TRUE (pixelIs (image, 0, 0, fill, 3));
        EXPECT_TRUE (pixelIs (image, 199, 59, fill, 3));

        // The text starts a tenth of the width in and is vertically centred.
        const auto textBounds = boundsOf (image, text, 4);
        ASSERT_FALSE (textBounds.isEmpty()) << "on " << on;
        // A tenth of the 200-pixel width is 20; the upper bound of 30 leaves room for where the
        // first glyph's ink begins.
        EXPECT_GE (textBounds.getX(), 20);
        EXPECT_LT (textBounds.getX(), 30);
        // The component is 60 high, so its vertical centre is 30, allowed to differ by up to 4.
        EXPECT_NEAR (textBounds.getCentreY(), 30, 4);

        // Hovering or pressing changes nothing.
        EXPECT_TRUE (sameImage (image, draw (true, false)));
        EXPECT_TRUE (sameImage (image, draw (false, true)));
    }

    // The label is the component name: another button text draws the same, another name does not.
    const auto named = draw (false, false);
    toggle.setButtonText ("LEGATO");
    EXPECT_TRUE (sameImage (named, draw (false, false)));
    toggle.setName ("LEGATO");
    EXPECT_FALSE (sameImage (named, draw (false, false)));
}

TEST_F (LookAndFeelTest, LinearSliderIsABarRisingFromTheBottom)
{
    // The bar height is the value's linear fraction of the range, times the 100-pixel height: for
    // -36 to 36, the value 0 gives 36/72 = 0.5, which is 50 pixels.
    const struct { double minimum, maximum, value, skew; int barHeight; } cases[] = {
        { 0.0, 100.0, 0.0, 1.0, 0 },
        { 0.0, 100.0, 50.0, 1.0, 50 },
        { 0.0, 100.0, 100.0, 1.0, 100 },
        { 0.0, 100.0, 50.0, 0.3, 50 },      // the skew is not applied: the bar is linear in the value
        { -36.0, 36.0, 0.0, 1.0, 50 },
    };
    const auto bar = over (tovra_lookandfeel::orange);
    const auto background = over (tovra_lookandfeel::translucentOrange);

    for (const auto& c : cases)
    {
        Slider slider (Slider::LinearVertical, Slider::NoTextBox);
        slider.setRange (c.minimum, c.maximum);
        slider.setSkewFactor (c.skew);
        slider.setValue (c.value, dontSendNotification);
        slider.setSize (20, 100);

        // The position arguments are ignored: the whole component is the bar's area.
        const auto image = drawn (20, 100, [&] (Graphics& g)
        {
            // The area (5, 5, 10, 90) and the zero slider positions passed here differ from the
            // component's bounds, yet the bar is expected to span the full 20 by 100.
            lookAndFeel->drawLinearSlider (g, 5, 5, 10, 90, 0.0f, 0.0f, 0.0f, Slider::LinearVertical, slider);
        });

        // Rows from top to 99 belong to the bar and rows above it to the background: a bar height
        // of 50 gives bar rows 50 to 99.
        const int top = 100 - c.barHeight;
        // A full bar leaves no background row to check, and an empty bar, on the next check,
        // leaves no bar row.
        if (top > 0)
        {
            EXPECT_TRUE (pixelIs (image, 0, 0, background)) << "value " << c.value;
            EXPECT_TRUE (pixelIs (image, 19, top - 1, background)) << "value " << c.value;
        }
        if (c.barHeight > 0)
        {
            EXPECT_TRUE (pixelIs (image, 0, top, bar)) << "value " << c.value;
            EXPECT_TRUE (pixelIs (image, 19, 99, bar)) << "value " << c.value;
        }
    }
}
