#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

// A flat vertical level bar bound to an integer parameter of range 0 to 100: an opaque orange bar rises
// from the bottom over a translucent orange background, full at 100 and empty at 0.
//
// Dragging changes the value by three quarters of the vertical distance moved (up raises it); moves too
// small for a whole step add up until they make one. Every drag event writes the parameter (which
// notifies the host when the value changes) and sends a change message. The first change of a drag opens
// one host change gesture and the release closes it, so the host records the whole drag as one move.
//
// The parameter is not owned and must outlive the widget. Threads: message thread only.
class minimalSlider : public juce::Component,
                      public juce::ChangeBroadcaster,
                      public juce::TooltipClient
{
public:
    minimalSlider (juce::AudioParameterInt& parameterToControl, const juce::String& tooltip);
    ~minimalSlider() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override {}

    juce::String getTooltip() override;

    int value = 0;
    juce::AudioParameterInt* parameter;
    juce::String tooltipText;
    int lastDragY = 0;

private:
    void endGesture();
    bool gestureOpen = false;   // from the drag's first change to the release: its host gesture

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (minimalSlider)
};
