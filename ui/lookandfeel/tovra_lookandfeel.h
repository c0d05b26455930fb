#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The program's flat, dark look: one embedded typeface for every font, flat grey and white buttons and
// toggles, grey menus and combo boxes, black tooltips and alert boxes, vertical orange bars for linear
// sliders and two knob drawings for rotary sliders.
//
// The knob drawing is chosen per slider by its Slider::thumbColourId: exactly opaque white (0xFFFFFFFF)
// gives the ring knob with the value as text, any other colour the orange arc knob with a pointer.
// The ring knob shows only its value when the slider's Slider::textBoxOutlineColourId is opaque white,
// otherwise the slider's component name above a smaller value; a name too long for the ring is drawn
// smaller so that it stays inside it.
//
// Threads: construct on any one thread; everything else (drawing, font and colour queries) on the
// message thread only. The instance holds no lock and never changes after construction.
class tovra_lookandfeel : public juce::LookAndFeel_V3
{
public:
    tovra_lookandfeel();
    ~tovra_lookandfeel() override;

    // Every font, whatever its family name, style or height, renders in the embedded typeface.
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool isMouseOverButton, bool isButtonDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&,
                           bool isMouseOverButton, bool isButtonDown) override;

    juce::Font getPopupMenuFont() override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                           juce::Slider&) override;

    void drawArcKnob (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                      float rotaryStartAngle, float rotaryEndAngle, juce::Slider&);
    void drawRingKnob (juce::Graphics&, int x, int y, int width, int height, float sliderPos, juce::Slider&);

    // The text a ring knob shows for a value: shortest form, no decimal point for whole numbers.
    static juce::String knobValueText (double value);

    // Fixed colours of the drawings (ARGB).
    static constexpr juce::uint32 buttonGrey       = 0xFF666666;
    static constexpr juce::uint32 toggleOffGrey    = 0xFF808080;
    static constexpr juce::uint32 translucentGrey  = 0x80808080;
    static constexpr juce::uint32 orange           = 0xFFFCAF2D;
    static constexpr juce::uint32 translucentOrange = 0x88FCAF2D;

private:
    juce::Typeface::Ptr typeface;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (tovra_lookandfeel)
};
