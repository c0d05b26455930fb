#include "UiTestSupport.h"

#include <cmath>

using namespace juce;
using namespace uitest;

namespace
{
constexpr uint32 ringOutline = 0xFF0000FF;   // distinctive colours, so each part of a drawing is recognisable
constexpr uint32 ringFill = 0xFF00FF00;

// The pixel at `radius` from the centre of a square knob image, at `angle` clockwise from 12 o'clock.
Point<int> onCircle (int size, float radius, float angle)
{
    const float c = (float) size * 0.5f;
    return { (int) std::floor (c + radius * std::sin (angle)), (int) std::floor (c - radius * std::cos (angle)) };
}

class KnobTest : public UiTest
{
protected:
    KnobTest()
    {
        slider.setSliderStyle (Slider::RotaryVerticalDrag);
        slider.setTextBoxStyle (Slider::NoTextBox, false, 80, 20);
        slider.setRange (0.0, 100.0, 1.0);
        slider.setColour (Slider::thumbColourId, Colour (0xFFFFFFFF));
        slider.setColour (Slider::rotarySliderOutlineColourId, Colour (ringOutline));
        slider.setColour (Slider::rotarySliderFillColourId, Colour (ringFill));
        slider.setSize (size, size);
    }

    Image drawKnob (float position, float startAngle = 0.0f, float endAngle = MathConstants<float>::twoPi)
    {
        return drawn (size, size, [&] (Graphics& g)
        {
            lookAndFeel->drawRotarySlider (g, 0, 0, size, size, position, startAngle, endAngle, slider);
        });
    }

    static constexpr int size = 120;
    Slider slider { "GAIN" };
};
} // namespace

TEST_F (KnobTest, OnlyExactlyOpaqueWhiteThumbGivesTheRingKnob)
{
    // The ring knob draws its outline colour at the rim; the arc knob never uses that colour and draws a
    // grey track further in, where the ring knob draws nothing.
    const auto rim = onCircle (size, 57.0f, MathConstants<float>::pi);
    const auto insideRing = onCircle (size, 48.0f, MathConstants<float>::pi);

    const struct { uint32 thumb; bool ring; } cases[] = {
        { 0xFFFFFFFF, true }, { 0xFEFFFFFF, false }, { 0xFFFFFFFE, false }, { 0xFFFCAF2D, false }, { 0x00FFFFFF, false },
    };
    for (const auto& c : cases)
    {
        slider.setColour (Slider::thumbColourId, Colour (c.thumb));
        const auto image = drawKnob (0.0f, 2.5f, 8.5f);
        SCOPED_TRACE ("thumb " + Colour (c.thumb).toString());

        EXPECT_EQ (near (image.getPixelAt (rim.x, rim.y), Colour (ringOutline), 4), c.ring);
        EXPECT_EQ (near (image.getPixelAt (insideRing.x, insideRing.y), over (tovra_lookandfeel::translucentGrey), 4),
                   ! c.ring);
    }
}

TEST_F (KnobTest, RingIsEmptyAtMinimumAndClosedAtMaximumWhateverTheAngles)
{
    // The ring is the outer tenth of the radius (60): sample its middle all the way round.
    const struct { float position; float start, end; uint32 expectedEverywhere; } cases[] = {
        { 0.0f, 0.0f, MathConstants<float>::twoPi, ringOutline },
        { 0.0f, 2.5f, 8.5f, ringOutline },
        { 1.0f, 0.0f, MathConstants<float>::twoPi, ringFill },
        { 1.0f, 2.5f, 8.5f, ringFill },
        { 1.0f, -1.0f, 0.5f, ringFill },
    };
    for (const auto& c : cases)
    {
        const auto image = drawKnob (c.position, c.start, c.end);
        for (int i = 0; i < 36; ++i)
        {
            const auto p = onCircle (size, 57.0f, (float) i * MathConstants<float>::twoPi / 36.0f + 0.05f);
            EXPECT_TRUE (pixelIs (image, p.x, p.y, Colour (c.expectedEverywhere), 4))
                << "position " << c.position << " sample " << i;
        }
    }
}

TEST_F (KnobTest, RingFillsClockwiseFromTwelveOClock)
{
    const auto image = drawKnob (0.5f, 2.5f, 8.5f);
    const auto right = onCircle (size, 57.0f, MathConstants<float>::halfPi);
    const auto left = onCircle (size, 57.0f, 3.0f * MathConstants<float>::halfPi);
    EXPECT_TRUE (pixelIs (image, right.x, right.y, Colour (ringFill), 4));
    EXPECT_TRUE (pixelIs (image, left.x, left.y, Colour (ringOutline), 4));
}

TEST_F (KnobTest, DisabledRingShowsItsValueInTranslucentGrey)
{
    slider.setEnabled (false);
    const auto image = drawKnob (1.0f);
    const auto p = onCircle (size, 57.0f, 1.0f);
    EXPECT_TRUE (pixelIs (image, p.x, p.y, over (tovra_lookandfeel::translucentGrey, ringOutline), 4));
}

TEST_F (KnobTest, RingTextIsTheValueAloneOrTheNameAboveASmallerValue)
{
    const auto white = Colour (0xFFFFFFFF);
    slider.setValue (88.0, dontSendNotification);

    // Text-box outline opaque white: only the value, in the larger font; the name plays no part.
    slider.setColour (Slider::textBoxOutlineColourId, white);
    const auto valueOnly = drawKnob (0.88f);
    slider.setName ("TRANSPOSE");
    EXPECT_TRUE (sameImage (valueOnly, drawKnob (0.88f)));
    const auto largeValue = boundsOf (valueOnly, white);

    // Any other outline colour: the name shows too, above a value drawn in half the height.
    slider.setColour (Slider::textBoxOutlineColourId, Colour (0xFEFFFFFF));
    const auto withName = drawKnob (0.88f);
    slider.setName ({});
    const auto smallValue = boundsOf (drawKnob (0.88f), white);
    EXPECT_FALSE (sameImage (withName, drawKnob (0.88f)));

    ASSERT_FALSE (largeValue.isEmpty());
    ASSERT_FALSE (smallValue.isEmpty());
    EXPECT_NEAR ((double) largeValue.getHeight() / smallValue.getHeight(), 2.0, 0.35);
    EXPECT_LT (boundsOf (withName, white).getY(), smallValue.getY() - 5);   // the name lies above the value
}

TEST_F (KnobTest, NameStaysInsideTheRingHoweverLong)
{
    // The ring's colours have no red, so red marks the white text. None of it may reach the ring.
    slider.setColour (Slider::textBoxOutlineColourId, Colour (0xFEFFFFFF));
    slider.setValue (110.0, dontSendNotification);
    const float innerRadius = 0.9f * (float) size / 2.0f;
    for (const auto* name : { "VELOCITY LIMIT", "CONFIDENCE", "PB RANGE", "A VERY LONG KNOB NAME" })
    {
        slider.setName (name);
        const auto image = drawKnob (0.5f);
        int textPixels = 0, onRing = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                if (image.getPixelAt (x, y).getRed() > 60)
                {
                    ++textPixels;
                    if (std::hypot ((float) x + 0.5f - (float) size / 2.0f, (float) y + 0.5f - (float) size / 2.0f) > innerRadius - 0.5f)
                        ++onRing;
                }
        EXPECT_GT (textPixels, 0) << name;
        EXPECT_EQ (onRing, 0) << name;
    }
}

TEST_F (KnobTest, ValueTextHasNoDecimalPointForWholeNumbers)
{
    const struct { double value; const char* text; } cases[] = {
        { 3.0, "3" }, { 0.0, "0" }, { -12.0, "-12" }, { 127.0, "127" }, { 0.78, "0.78" }, { 1.5, "1.5" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (tovra_lookandfeel::knobValueText (c.value), String (c.text));
}

TEST_F (KnobTest, DisabledArcKnobIsGreyEverywhere)
{
    slider.setColour (Slider::thumbColourId, Colour (0xFF31411B));
    const float start = -2.5f, end = 2.5f;   // a usual knob sweep
    const float r = size / 2.0f - 2.0f;

    // Points on the value arc, on the track beyond it and on the pointer (position 0.5 points up).
    const auto onValueArc = onCircle (size, 0.85f * r, -1.5f);
    const auto onTrack = onCircle (size, 0.85f * r, 1.5f);
    const auto onPointer = onCircle (size, 0.5f * r, 0.0f);
    const auto grey = over (tovra_lookandfeel::translucentGrey);
    const auto orange = over (tovra_lookandfeel::orange);

    const auto enabled = drawKnob (0.5f, start, end);
    EXPECT_TRUE (pixelIs (enabled, onValueArc.x, onValueArc.y, orange, 4));
    EXPECT_TRUE (pixelIs (enabled, onPointer.x, onPointer.y, orange, 4));
    EXPECT_TRUE (pixelIs (enabled, onTrack.x, onTrack.y, grey, 4));

    const auto expectGrey = [&] (const Image& image)
    {
        // The value arc is grey drawn over the grey track.
        EXPECT_TRUE (pixelIs (image, onValueArc.x, onValueArc.y, over (tovra_lookandfeel::translucentGrey, grey.getARGB()), 4));
        EXPECT_TRUE (pixelIs (image, onPointer.x, onPointer.y, over (tovra_lookandfeel::translucentGrey), 4));
        EXPECT_TRUE (pixelIs (image, onTrack.x, onTrack.y, grey, 4));
        EXPECT_EQ (countPixels (image, image.getBounds(), orange, 40), 0);
    };

    slider.setEnabled (false);
    expectGrey (drawKnob (0.5f, start, end));

    // A disabled parent disables the knob as well.
    slider.setEnabled (true);
    Component parent;
    parent.addChildComponent (slider);
    parent.setEnabled (false);
    expectGrey (drawKnob (0.5f, start, end));
    parent.removeChildComponent (&slider);
}
