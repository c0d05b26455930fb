#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

// A flat square toggle bound to a bool parameter: translucent orange, with an opaque orange square inset
// by a tenth on each side while the parameter is on.
//
// A press flips the parameter (notifying the host, as a gesture of its own) - unless a component to show was given, in which case
// the press only makes that component visible and never touches the parameter. No change message is sent.
//
// The parameter and the component to show are not owned and must outlive the widget.
// Threads: message thread only.
class minimalButton : public juce::Component,
                      public juce::ChangeBroadcaster,
                      public juce::TooltipClient
{
public:
    minimalButton (juce::AudioParameterBool& parameterToControl, const juce::String& tooltip,
                   juce::Component* componentToShowOnPress = nullptr);

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override {}

    juce::String getTooltip() override;

    juce::String tooltipText;
    juce::AudioParameterBool* parameter;
    juce::Component* componentToShow;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (minimalButton)
};
