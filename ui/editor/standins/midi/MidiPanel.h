#pragma once
// Stand-in for the MIDI tab until its part is in the tree: what the main window calls, doing nothing.
// Threads: message thread only.
#include "TovraAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

class MidiPanel : public juce::Component
{
public:
    explicit MidiPanel (TovraAudioProcessor&) {}

    void syncControls() {}
    void syncWithProcessor() {}
};
