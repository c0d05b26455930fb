#include "MidiPanel.h"

using namespace juce;

namespace
{
// Box ids are the parameter values the MIDI stage reads: key 1 is no key, 2 to 13 are C to B; mode 1 is
// chromatic, 2 to 8 the seven modes; the channel id is the MIDI channel.
const char* const keyNames[] = { "Off", "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
const char* const modeNames[] = { "Chromatic", "Major", "Dorian", "Phrygian", "Lydian", "Mixolydian", "Minor", "Locrian" };
constexpr int keyOffId = 1;
constexpr int numChannels = 16;

// The port box: "No Output", then the devices, each with its position in the MIDI stage's list + 2.
constexpr int noOutputId = 1;
constexpr int firstDeviceId = 2;

constexpr uint32 white = 0xFFFFFFFF;

// A white thumb gives the look-and-feel's ring drawing; a white text-box outline makes it show the value
// alone instead of the knob's name above a smaller value.
struct KnobLook
{
    uint32 fill;
    uint32 outline;
    bool valueOnly;
};
constexpr KnobLook harmonyLook { 0xFFB0CB07, 0xFF31411B, true };
constexpr KnobLook namedLook { 0xFFFCAF2D, 0xFF424242, false };

std::unique_ptr<ComboBox> addBox (Component& parent, ComboBox::Listener& listener, const String& name)
{
    auto box = std::make_unique<ComboBox> (name);
    parent.addAndMakeVisible (*box);
    box->setEditableText (false);
    box->setJustificationType (Justification::centredLeft);
    box->setTextWhenNothingSelected ({});
    box->setTextWhenNoChoicesAvailable (translate ("(no choices)"));
    box->addListener (&listener);
    return box;
}

std::unique_ptr<Slider> addKnob (Component& parent, Slider::Listener& listener, const String& name,
                                 double minimum, double maximum, double step, const KnobLook& look)
{
    auto knob = std::make_unique<Slider> (name);
    parent.addAndMakeVisible (*knob);
    knob->setRange (minimum, maximum, step);
    knob->setSliderStyle (Slider::RotaryVerticalDrag);
    knob->setTextBoxStyle (Slider::NoTextBox, false, 0, 0);
    knob->setColour (Slider::thumbColourId, Colour (white));
    knob->setColour (Slider::rotarySliderFillColourId, Colour (look.fill));
    knob->setColour (Slider::rotarySliderOutlineColourId, Colour (look.outline));
    if (look.valueOnly)
        knob->setColour (Slider::textBoxOutlineColourId, Colour (white));
    knob->addListener (&listener);
    return knob;
}

// Headings, in drawing order, each centred in its box.
struct Heading
{
    const char* text;
    Rectangle<int> box;
};
const Heading headings[] = {
    { "EXT. OUT", { 205, 149, 59, 29 } },
    { "HARMONY", { 0, 233, 75, 25 } },
    { "AUTO TUNE", { 0, 149, 75, 27 } },
};

// The boxes are too narrow for the headings at the typeface's full height of 27: all three get the
// largest common height at which each fits its box whole, so they stay alike and none is cut short.
Font headingFont()
{
    constexpr float fullHeight = 27.0f;
    constexpr float margin = 2.0f; // the ellipsis must never be needed
    const Font font ("Rediv", fullHeight, Font::plain);
    float scale = 1.0f;
    for (const auto& heading : headings)
        scale = jmin (scale, ((float) heading.box.getWidth() - margin) / font.getStringWidthFloat (translate (heading.text)));
    return font.withHeight (fullHeight * scale);
}
} // namespace

MidiPanel::MidiPanel (TovraAudioProcessor& p) : processor (p)
{
    midiPortBox = addBox (*this, *this, "midiPortBox");
    harmonySlider2 = addKnob (*this, *this, "harmonySlider2", -36.0, 36.0, 1.0, harmonyLook);
    harmonySlider1 = addKnob (*this, *this, "harmonySlider1", -36.0, 36.0, 1.0, harmonyLook);
    harmonySlider3 = addKnob (*this, *this, "harmonySlider3", -36.0, 36.0, 1.0, harmonyLook);
    harmonySlider4 = addKnob (*this, *this, "harmonySlider4", -36.0, 36.0, 1.0, harmonyLook);
    harmonySlider0 = addKnob (*this, *this, "harmonySlider0", -36.0, 36.0, 1.0, harmonyLook);
    autoTuneKeyBox = addBox (*this, *this, "autoTuneKeyBox");
    pbRangeSlider = addKnob (*this, *this, "PB RANGE", 0.0, 2.0, 0.01, namedLook);
    transposeSlider = addKnob (*this, *this, "TRANSPOSE", -36.0, 36.0, 1.0, namedLook);
    // The cap starts at 1: a velocity of 0 would be a note-off.
    velocityLimitSlider = addKnob (*this, *this, "VELOCITY LIMIT", 1.0, 127.0, 1.0, namedLook);
    autoTuneModeBox = addBox (*this, *this, "autoTuneModeBox");
    channelSelectBox = addBox (*this, *this, "channelSelectBox");

    midiPortBox->setTooltip ("Specifies which external MIDI port to send out to");
    channelSelectBox->setTooltip ("Specifies which MIDI channel to send out to");
    autoTuneKeyBox->setTooltip ("Specifies the root key for the autotune");
    autoTuneModeBox->setTooltip ("Specifies which scale that shall be used when harmonizing in auto tune mode");
    pbRangeSlider->setTooltip ("Specifies the output range for the pitch bend (half notes)");
    transposeSlider->setTooltip ("Is used to transpose the output MIDI a number half tones up or down");
    velocityLimitSlider->setTooltip ("Specifies which velocity to limit the output to");
    for (auto* knob : harmonyKnobs())
        knob->setTooltip ("Slide to add a relative note to the harmonized chord");

    int id = 1;
    for (const auto* name : keyNames)
        autoTuneKeyBox->addItem (name, id++);
    id = 1;
    for (const auto* name : modeNames)
        autoTuneModeBox->addItem (name, id++);
    channelSelectBox->setTextWhenNothingSelected ("Select channel..");
    for (int channel = 1; channel <= numChannels; ++channel)
        channelSelectBox->addItem ("Ch. " + String (channel), channel);
    fillPortBox();

    syncControls();

    setSize (400, 280);
}

MidiPanel::~MidiPanel()
{
    // A panel closed in the middle of a drag still closes the host's gesture. The open output device
    // belongs to the MIDI stage and stays open.
    drag.end();

    for (auto* box : { midiPortBox.get(), autoTuneKeyBox.get(), autoTuneModeBox.get(), channelSelectBox.get() })
        box->removeListener (this);
    for (auto* knob : { harmonySlider0.get(), harmonySlider1.get(), harmonySlider2.get(), harmonySlider3.get(),
                        harmonySlider4.get(), pbRangeSlider.get(), transposeSlider.get(), velocityLimitSlider.get() })
        knob->removeListener (this);

    midiPortBox.reset();
    harmonySlider2.reset();
    harmonySlider1.reset();
    harmonySlider3.reset();
    harmonySlider4.reset();
    harmonySlider0.reset();
    autoTuneKeyBox.reset();
    pbRangeSlider.reset();
    transposeSlider.reset();
    velocityLimitSlider.reset();
    autoTuneModeBox.reset();
    channelSelectBox.reset();
}

void MidiPanel::fillPortBox()
{
    midiPortBox->addItem ("No Output", noOutputId);
    const auto& devices = processor.midiBackend->outputDeviceNames;
    for (int i = 0; i < devices.size(); ++i)
        midiPortBox->addItem (devices[i], firstDeviceId + i);
    midiPortBox->setTextWhenNothingSelected ("Select port..");
}

std::array<Slider*, 5> MidiPanel::harmonyKnobs() const
{
    return { harmonySlider0.get(), harmonySlider1.get(), harmonySlider2.get(), harmonySlider3.get(),
             harmonySlider4.get() };
}

//==============================================================================
void MidiPanel::paint (Graphics& g)
{
    // No background: the main window's shows through.
    g.setColour (Colours::white);
    g.setFont (headingFont());
    for (const auto& heading : headings)
        g.drawText (translate (heading.text), heading.box, Justification::centred, true);
}

void MidiPanel::resized()
{
    transposeSlider->setBounds (24, 32, 96, 96);
    pbRangeSlider->setBounds (152, 32, 96, 96);
    velocityLimitSlider->setBounds (280, 32, 96, 96);
    autoTuneKeyBox->setBounds (84, 152, 112, 24);
    autoTuneModeBox->setBounds (84, 184, 112, 24);
    midiPortBox->setBounds (274, 152, 112, 24);
    channelSelectBox->setBounds (274, 184, 112, 24);
    harmonySlider0->setBounds (78, 224, 55, 48);
    harmonySlider1->setBounds (145, 224, 55, 48);
    harmonySlider2->setBounds (209, 224, 55, 48);
    harmonySlider3->setBounds (276, 224, 55, 48);
    harmonySlider4->setBounds (339, 224, 55, 48);
}

//==============================================================================
void MidiPanel::comboBoxChanged (ComboBox* box)
{
    const int id = box->getSelectedId();

    if (box == midiPortBox.get())
    {
        auto& stage = *processor.midiBackend;
        const int deviceIndex = id - firstDeviceId;
        stage.openMidiOutput (deviceIndex);

        // A device that would not open leaves none open; the box says so instead of showing its name.
        if (deviceIndex >= 0 && ! stage.hasOpenMidiOutput())
            midiPortBox->setSelectedId (noOutputId, dontSendNotification);
    }
    else if (box == autoTuneKeyBox.get())
    {
        updateHarmonyEnablement();
        tovra::ui::assignAsGesture (*processor.keyParam, id);
    }
    else if (box == autoTuneModeBox.get())
    {
        tovra::ui::assignAsGesture (*processor.modeParam, id);
    }
    else if (box == channelSelectBox.get())
    {
        tovra::ui::assignAsGesture (*processor.portParam, id);
    }
}

// Only the user's moves get here: the panel sets its knobs without notification.
void MidiPanel::sliderValueChanged (Slider* slider)
{
    const double value = slider->getValue();

    const auto knobs = harmonyKnobs();
    for (size_t n = 0; n < knobs.size(); ++n)
        if (slider == knobs[n])
            drag.assign (*processor.chordParams[n], (int) value);

    if (slider == pbRangeSlider.get())
        drag.assign (*processor.pitchBendRangeParam, (float) value);
    else if (slider == transposeSlider.get())
        drag.assign (*processor.transposeParam, (int) value);
    else if (slider == velocityLimitSlider.get())
        drag.assign (*processor.velocityLimitParam, (int) value);

    repaint();
}

void MidiPanel::sliderDragStarted (Slider* slider)
{
    if (auto* parameter = parameterOf (slider))
        drag.begin (parameter);
}

void MidiPanel::sliderDragEnded (Slider* slider)
{
    if (drag.isDragging (parameterOf (slider)))
        drag.end();
}

RangedAudioParameter* MidiPanel::parameterOf (const Slider* slider) const
{
    const auto knobs = harmonyKnobs();
    for (size_t n = 0; n < knobs.size(); ++n)
        if (slider == knobs[n])
            return processor.chordParams[n];

    if (slider == pbRangeSlider.get())
        return processor.pitchBendRangeParam;
    if (slider == transposeSlider.get())
        return processor.transposeParam;
    if (slider == velocityLimitSlider.get())
        return processor.velocityLimitParam;
    return nullptr;
}

//==============================================================================
void MidiPanel::updateHarmonyEnablement()
{
    const bool enabled = autoTuneKeyBox->getSelectedId() != keyOffId;
    for (auto* knob : harmonyKnobs())
        knob->setEnabled (enabled);
}

// Without notification: showing a value writes nothing back, so a value that a control shows rounded,
// limited or not at all stays in its parameter until the user changes the control.
void MidiPanel::syncControls()
{
    autoTuneKeyBox->setSelectedId (intValueOf (*processor.keyParam), dontSendNotification);
    updateHarmonyEnablement();
    autoTuneModeBox->setSelectedId (intValueOf (*processor.modeParam), dontSendNotification);
    // The MIDI stage sends on channel 1 for a smaller value and on 16 for a larger one.
    channelSelectBox->setSelectedId (jlimit (1, numChannels, intValueOf (*processor.portParam)), dontSendNotification);

    const auto knobs = harmonyKnobs();
    for (size_t n = 0; n < knobs.size(); ++n)
        knobs[n]->setValue (intValueOf (*processor.chordParams[n]), dontSendNotification);

    velocityLimitSlider->setValue (intValueOf (*processor.velocityLimitParam), dontSendNotification);
    pbRangeSlider->setValue (floatValueOf (*processor.pitchBendRangeParam), dontSendNotification);
    transposeSlider->setValue (intValueOf (*processor.transposeParam), dontSendNotification);
}

void MidiPanel::syncWithProcessor()
{
    syncControls();
    repaint();
}
