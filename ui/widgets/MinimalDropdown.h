#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A flat orange outline (2 px) around its bounds; it holds no value of its own.
// Threads: message thread only.
class MinimalDropdown : public juce::Component
{
public:
    MinimalDropdown() = default;

    void paint (juce::Graphics&) override;
    void resized() override {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MinimalDropdown)
};
