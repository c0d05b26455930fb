#pragma once
// Stand-in for the SYNTH tab until its part is in the tree: what the main window calls, doing nothing.
// Threads: message thread only.
#include "TovraAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SynthPanel : public juce::Component
{
public:
    explicit SynthPanel (TovraAudioProcessor*) {}

    void syncWithProcessor() {}
};
