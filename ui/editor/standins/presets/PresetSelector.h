#pragma once
// Stand-in for the preset browser until its part is in the tree: shows displayText, which the main
// window keeps up to date, and browses nothing.
// Threads: message thread only.
#include "PresetPopUp.h"
#include "TovraAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

class PresetSelector : public juce::Component,
                       public juce::ChangeBroadcaster,
                       public juce::TooltipClient
{
public:
    PresetSelector (PresetPopUp*, TovraAudioProcessor* processor) : displayText (*processor->presetName)
    {
        setSize (272, 50);
    }

    void refreshPresetList() {}
    juce::String getTooltip() override { return {}; }

    void paint (juce::Graphics& g) override
    {
        g.setColour (juce::Colour (0xFFFFFFFF));
        g.setFont (juce::Font (30.0f, juce::Font::plain));
        g.drawText (displayText, getWidth() / 4, 0, getWidth() / 2, getHeight(), juce::Justification::centred, true);
    }

    juce::String displayText;
};
