#pragma once
// Stand-in for the ABOUT tab until its part is in the tree: an empty panel.
// Threads: message thread only.
#include <juce_gui_basics/juce_gui_basics.h>

class AboutPanel : public juce::Component
{
public:
    AboutPanel() = default;
};
