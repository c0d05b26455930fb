#pragma once
// The MIDI tab: where the converted notes go besides the host (an output port and a channel on it) and
// how the MIDI stage shapes them (auto-tune key and scale, five harmony notes, transposition, velocity
// cap, pitch-bend range).
//
// Every control but the port box is bound to one parameter. The panel writes the parameter when the user
// moves the control, and sets the controls from the parameters when it is built and on syncControls,
// which writes nothing: a value that a control cannot show (a velocity cap of 0, a key outside the list,
// a bend range between steps) is shown as near as the control can (a channel outside 1 to 16 as the one
// the MIDI stage uses, a key or mode outside the list as no choice) and stays in its parameter. The port
// box replaces the MIDI stage's output device; the device choice belongs to no parameter, and a new panel
// starts with nothing selected whatever device is open.
//
// Parameter writes reach the host as change gestures: a knob drag is one gesture from its first change
// of value to the drag's end; every other write (a box choice) is a gesture of its own. A value the
// parameter already holds is not written again.
//
// Threads: message thread only (construction, destruction, painting, the listener callbacks, the syncs).
#include "ParameterGesture.h"
#include "TovraAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class MidiPanel : public juce::Component,
                  public juce::ComboBox::Listener,
                  public juce::Slider::Listener
{
public:
    explicit MidiPanel (TovraAudioProcessor& processor);
    ~MidiPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    void comboBoxChanged (juce::ComboBox*) override;
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;

    // Harmony knobs are disabled while the key box shows "Off"; their values stay.
    void updateHarmonyEnablement();

    // Sets every control but the port box from the parameters (after a preset was saved or loaded).
    void syncControls();
    // syncControls, then a repaint of the panel.
    void syncWithProcessor();

private:
    void fillPortBox();
    std::array<juce::Slider*, 5> harmonyKnobs() const; // chord0 to chord4
    juce::RangedAudioParameter* parameterOf (const juce::Slider*) const;

    TovraAudioProcessor& processor;

    std::unique_ptr<juce::ComboBox> midiPortBox;
    std::unique_ptr<juce::Slider> harmonySlider2;
    std::unique_ptr<juce::Slider> harmonySlider1;
    std::unique_ptr<juce::Slider> harmonySlider3;
    std::unique_ptr<juce::Slider> harmonySlider4;
    std::unique_ptr<juce::Slider> harmonySlider0;
    std::unique_ptr<juce::ComboBox> autoTuneKeyBox;
    std::unique_ptr<juce::Slider> pbRangeSlider;
    std::unique_ptr<juce::Slider> transposeSlider;
    std::unique_ptr<juce::Slider> velocityLimitSlider;
    std::unique_ptr<juce::ComboBox> autoTuneModeBox;
    std::unique_ptr<juce::ComboBox> channelSelectBox;

    tovra::ui::DragGesture drag; // the host gesture of the knob being dragged

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiPanel)
};
