#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A flat tab item. Its text is its component name (set by the owner with setName). A press only sends a
// change message; the owner decides which item is selected and writes `selected`.
//
// Selected: black text on a white box. Unselected: white text, nothing filled, so the parent shows through.
//
// Threads: message thread only.
class minimalMenuItem : public juce::Component,
                        public juce::ChangeBroadcaster
{
public:
    minimalMenuItem() = default;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override {}

    bool selected = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (minimalMenuItem)
};
