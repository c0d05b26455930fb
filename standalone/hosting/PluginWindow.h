#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/* The window that shows a hosted instrument's own editor. Closing it only hides it: the instrument
   keeps playing and the window can be shown again.

   Message thread only. */
class PluginWindow : public juce::DocumentWindow
{
public:
    explicit PluginWindow (const juce::String& name);

    void closeButtonPressed() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginWindow)
};
