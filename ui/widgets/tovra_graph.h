#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "FloatRingBuffer.h"

#include <memory>

// A filled line graph of the recent history of one value, with horizontal marker lines. The newest value
// is drawn at the left edge and older ones to its right, so the curve moves right as values arrive.
//
// Values map linearly onto the height: maxValue at the top edge, minValue at the bottom edge. History
// values outside that range are drawn at the nearer edge (a value that is not a number at the bottom);
// marker values are not limited and may lie outside the component, where they are clipped away.
//
// The graph only draws: its owner pushes values into `history`, edits `markers` and repaints.
// It paints no background and ignores clicks.
//
// Threads: message thread only (the owner's pushes, marker changes and paint all run there).
class tovra_graph : public juce::Component
{
public:
    tovra_graph (juce::Colour lineColourToUse, juce::Colour fillColourToUse, juce::Colour markerColourToUse,
                 float topValue, float bottomValue);
    ~tovra_graph() override;

    void paint (juce::Graphics&) override;

    float maxValue;
    float minValue;
    juce::Colour fillColour;
    juce::Colour lineColour;
    juce::Colour markerColour;
    std::unique_ptr<juce::Array<float>> markers;
    int numPoints = 127;
    std::unique_ptr<FloatRingBuffer> history;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (tovra_graph)
};
