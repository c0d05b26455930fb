/*
 * Draws the program's controls by overriding LookAndFeel_V3's drawing and font hooks. The
 * constructor loads the embedded TTF as one typeface and sets fixed menu, combo box, tooltip and
 * alert colours. getTypefaceForFont then hands that typeface to every font resolved through this
 * instance, so the plain fonts built here render in it. Rotary sliders go through
 * drawRotarySlider, which picks drawRingKnob or drawArcKnob from the slider's thumb colour; the
 * ring knob reads further switches and its colours from the slider. Nothing changes after
 * construction.
 */
#include "tovra_lookandfeel.h"

#include "BinaryData.h"

using namespace juce;

namespace
{
// The knob and text-box colours act as switches, and only an exactly opaque white switches them.
bool isOpaqueWhite (Colour c)
{
    // getARGB compares all four channels, so a white with alpha 0xFE or a near-white such as
    // 0xFFFEFEFE switches nothing.
    return c.getARGB() == 0xFFFFFFFF;
}

Font embeddedFont (float height)
{
    // The family name is only a label: getTypefaceForFont answers every name with the embedded face.
    return Font ("Rediv", height, Font::plain);
}
} // namespace

tovra_lookandfeel::tovra_lookandfeel()
{
    // Loads the face from the embedded TTF data; the pointer is kept for getTypefaceForFont, which
    // returns it for the life of the instance.
    typeface = Typeface::createSystemTypefaceFor (BinaryData::tovraFont_ttf,
                                                  (size_t) BinaryData::tovraFont_ttfSize);

    // Faces resolved under an earlier default look-and-feel stay cached by family name; drop them so
    // that fonts resolved from now on come from whichever instance is installed as the default.
    Typeface::clearTypefaceCache();

    // Fixed colours: grey menus and combo boxes, white menu text but black combo box text, and
    // black tooltips and alert windows with white text.
    setColour (PopupMenu::highlightedBackgroundColourId, Colour (0xFF808080));
    setColour (PopupMenu::backgroundColourId,            Colour (0xFF666666));
    setColour (ComboBox::textColourId,                   Colour (0xFF000000));
    setColour (PopupMenu::textColourId,                  Colour (0xFFFFFFFF));
    setColour (ComboBox::backgroundColourId,             Colour (0xFF666666));
    setColour (ComboBox::outlineColourId,                Colour (0xFF666666));
    setColour (ComboBox::buttonColourId,                 Colour (0xFF666666));
    setColour (TooltipWindow::backgroundColourId,        Colour (0xFF000000));
    setColour (TooltipWindow::textColourId,              Colour (0xFFFFFFFF));
    setColour (AlertWindow::backgroundColourId,          Colour (0xFF000000));
    setColour (AlertWindow::textColourId,                Colour (0xFFFFFFFF));
}

tovra_lookandfeel::~tovra_lookandfeel() = default;

// The font argument is ignored, so its family name and style never pick another face; only its
// height and other settings still act when drawing.
Typeface::Ptr tovra_lookandfeel::getTypefaceForFont (const Font&)
{
    return typeface;
}

// The colour the button asks for is ignored: the whole button is one flat rectangle, white while
// pressed or hovered, buttonGrey otherwise.
void tovra_lookandfeel::drawButtonBackground (Graphics& g, Button& button, const Colour&,
                                              bool isMouseOverButton, bool isButtonDown)
{
    Path area;
    area.addRectangle (0.0f, 0.0f, (float) button.getWidth(), (float) button.getHeight());
    g.setColour (Colour (isButtonDown || isMouseOverButton ? 0xFFFFFFFF : buttonGrey));
    g.fillPath (area);
}

Font tovra_lookandfeel::getTextButtonFont (TextButton&, int buttonHeight)
{
    // A fifth larger than the button height, capped at 15: a 10 px button gets 12, and any button
    // from 13 px up (15.6) gets 15.
    const auto height = (float) (buttonHeight * 1.2);
    return Font (jmin (height, 15.0f), Font::plain);
}

// Hover and press states are ignored; only the toggle state picks the colours.
void tovra_lookandfeel::drawToggleButton (Graphics& g, ToggleButton& button, bool, bool)
{
    const int width = button.getWidth();
    const int height = button.getHeight();

    Path area;
    area.addRectangle (0.0f, 0.0f, (float) width, (float) height);

    // The label is a third of the button's height: a 30 px toggle gets 10.
    g.setFont (embeddedFont ((float) height / 3.0f));

    const bool on = button.getToggleState();
    // On fills white with black text, off fills toggleOffGrey with white text, so the label
    // contrasts either way.
    g.setColour (Colour (on ? 0xFFFFFFFF : toggleOffGrey));
    g.fillPath (area);
    g.setColour (Colour (on ? 0xFF000000 : 0xFFFFFFFF));

    // The label is the component name, not the button text; it starts a tenth of the width in.
    g.drawText (translate (button.getName()), Rectangle<int> (width / 10, 0, width, height),
                Justification::centredLeft, true);
}

Font tovra_lookandfeel::getPopupMenuFont()
{
    // A default font at height 22, for both menus and combo boxes; getTypefaceForFont turns it
    // into the embedded face.
    Font font;
    font.setHeight (22.0f);
    return font;
}

Font tovra_lookandfeel::getComboBoxFont (ComboBox&)
{
    Font font;
    font.setHeight (22.0f);
    return font;
}

void tovra_lookandfeel::drawLinearSlider (Graphics& g, int, int, int, int, float, float, float,
                                          Slider::SliderStyle, Slider& slider)
{
    // One vertical bar over the whole component, rising from the bottom edge; the skew is not applied.
    const auto w = (float) slider.getWidth();
    const auto h = (float) slider.getHeight();

    // The translucent orange fill over the whole area is the track; the opaque bar drawn over it
    // is the value.
    g.setColour (Colour (translucentOrange));
    g.fillRect (0.0f, 0.0f, w, h);

    // The proportion comes from the raw value: with range 0 to 10, value 2.5 and a 100 px tall
    // slider, the bar is 25 px high and starts at y 75. An empty range gives no bar instead of
    // dividing by zero.
    const double range = slider.getMaximum() - slider.getMinimum();
    const double proportion = range > 0.0 ? (slider.getValue() - slider.getMinimum()) / range : 0.0;
    const auto barHeight = (float) (proportion * h);

    g.setColour (Colour (orange));
    g.fillRect (0.0f, h - barHeight, w, barHeight);
}

void tovra_lookandfeel::drawRotarySlider (Graphics& g, int x, int y, int width, int height,
                                          float sliderPosProportional, float rotaryStartAngle,
                                          float rotaryEndAngle, Slider& slider)
{
    // Only the thumb colour decides which knob is drawn; see isOpaqueWhite.
    if (isOpaqueWhite (slider.findColour (Slider::thumbColourId)))
        drawRingKnob (g, x, y, width, height, sliderPosProportional, slider);
    else
        drawArcKnob (g, x, y, width, height, sliderPosProportional, rotaryStartAngle, rotaryEndAngle, slider);
}

void tovra_lookandfeel::drawArcKnob (Graphics& g, int x, int y, int width, int height, float sliderPos,
                                     float rotaryStartAngle, float rotaryEndAngle, Slider& slider)
{
    // The radius fits the shorter side with 2 px spare: a 96 x 96 knob gets r 46, a 55 x 48 knob r
    // 22.
    const auto r = (float) (jmin (width / 2, height / 2) - 2);
    const auto cx = (float) x + (float) width * 0.5f;
    const auto cy = (float) y + (float) height * 0.5f;
    const auto rx = cx - r;
    const auto ry = cy - r;
    const auto d = r * 2.0f;
    // Linear between the slider's start and end angles, so sliderPos 0.5 points halfway round the
    // arc.
    const auto angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);

    Path track;
    // The full arc is the translucent track and the segment up to the value is laid over it, both
    // with their hole at 0.7 of the radius.
    track.addPieSegment (rx, ry, d, d, rotaryStartAngle, rotaryEndAngle, 0.7f);
    g.setColour (Colour (translucentGrey));
    g.fillPath (track);

    Path valueArc;
    valueArc.addPieSegment (rx, ry, d, d, rotaryStartAngle, angle, 0.7f);
    // A disabled knob draws its value arc, and the pointer after it, in the track's grey.
    g.setColour (Colour (slider.isEnabled() ? orange : translucentGrey));
    g.fillPath (valueArc);

    // A bar from just below the centre out to the rim, turned to the value's angle.
    const auto ir = 0.2f * r;
    Path pointer;
    // The rectangle spans x of plus or minus 0.65 ir and y from -5 ir, which is -r and so the rim,
    // to 0.65 ir below the centre; rotation turns it about the origin before translation moves it
    // to the centre. With r 46 it is about 12 px wide, from 46 px above to 6 px below the centre.
    pointer.addRectangle (-0.65f * ir, -5.0f * ir, 1.3f * ir, 5.65f * ir);
    g.fillPath (pointer, AffineTransform::rotation (angle).translated (cx, cy));
}

void tovra_lookandfeel::drawRingKnob (Graphics& g, int x, int y, int width, int height, float sliderPos,
                                      Slider& slider)
{
    // The ring always starts at 12 o'clock and a full range is a full turn, whatever the slider's angles.
    const auto r = (float) jmin (width / 2, height / 2);
    const auto cx = (float) x + (float) width * 0.5f;
    const auto cy = (float) y + (float) height * 0.5f;
    const auto rx = cx - r;
    const auto ry = cy - r;
    const auto d = r * 2.0f;
    // JUCE measures these angles clockwise from 12 o'clock, so a proportion of 0.25 fills to 3
    // o'clock.
    const auto angle = sliderPos * MathConstants<float>::twoPi;

    Path ring;
    // A thin band with its hole at 0.9 of the radius; the slider's outline colour paints the whole
    // ring and its fill colour the value part.
    ring.addPieSegment (rx, ry, d, d, 0.0f, MathConstants<float>::twoPi, 0.9f);
    g.setColour (slider.findColour (Slider::rotarySliderOutlineColourId));
    g.fillPath (ring);

    Path valueRing;
    valueRing.addPieSegment (rx, ry, d, d, 0.0f, angle, 0.9f);
    g.setColour (slider.isEnabled() ? slider.findColour (Slider::rotarySliderFillColourId)
                                    : Colour (translucentGrey));
    g.fillPath (valueRing);

    g.setColour (Colour (0xFFFFFFFF));
    // Both layouts draw their text in white.
    const auto valueText = translate (knobValueText (slider.getValue()));

    if (isOpaqueWhite (slider.findColour (Slider::textBoxOutlineColourId)))
    {
        // Value only: the text height is half the knob's height, its box starting 0.4 of that
        // above the centre, so a 48 px knob gets 24 px text from 9.6 px above the centre.
        const auto fh = 0.5f * (float) height;
        g.setFont (embeddedFont (fh));
        g.drawText (valueText, Rectangle<int> ((int) rx, (int) (cy - 0.4f * fh), (int) d, (int) fh),
                    Justification::centred, true);
    }
    else
    {
        // Name and value both sit 0.2 r lower than in the value-only layout, the name at a fifth
        // of the knob's height and the value at a quarter.
        const auto fh1 = (float) height / 5.0f;
        const auto name = translate (slider.getName());
        // A long name ("VELOCITY LIMIT") shrinks to stay clear of the ring instead of running over it.
        auto nameFont = embeddedFont (fh1);
        // Only 80% of the ring's width is used: on a 96 px knob the room is 76.8 px, so a name 100
        // px wide at height 19.2 is redrawn at 19.2 × 0.768, about 14.7.
        const auto roomForName = 0.8f * d;
        const auto nameWidth = nameFont.getStringWidthFloat (name);
        if (nameWidth > roomForName)
            nameFont = nameFont.withHeight (fh1 * roomForName / nameWidth);
        g.setFont (nameFont);
        g.drawText (name,
                    Rectangle<int> ((int) rx, (int) (cy - 1.5f * fh1 + 0.2f * r), (int) d, (int) fh1),
                    Justification::centred, true);

        const auto fh2 = 0.25f * (float) height;
        g.setFont (embeddedFont (fh2));
        g.drawText (valueText,
                    Rectangle<int> ((int) rx, (int) (cy - 0.4f * fh2 + 0.2f * r), (int) d, (int) fh2),
                    Justification::centred, true);
    }
}

String tovra_lookandfeel::knobValueText (double value)
{
    // The text comes from String's double constructor alone; no rounding to the slider's interval
    // happens here.
    return String (value);
}
