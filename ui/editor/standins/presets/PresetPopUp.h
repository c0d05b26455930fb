#pragma once
// Stand-in for the save pop-up until the preset browser's part is in the tree: an empty box that
// nothing shows.
// Threads: message thread only.
#include "TovraAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

class PresetPopUp : public juce::Component,
                    public juce::ChangeBroadcaster
{
public:
    explicit PresetPopUp (TovraAudioProcessor*) { setSize (400, 250); }

    void updateNameField() {}
};
