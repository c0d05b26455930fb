/*
 * A black document window with minimise and close buttons, whose close button hides rather than
 * destroys it.
 */
#include "PluginWindow.h"

// The final true adds the window to the desktop as soon as it is constructed.
PluginWindow::PluginWindow (const juce::String& name)
    : juce::DocumentWindow (name,
                            juce::Colours::black,
                            juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton,
                            true)
{
}

void PluginWindow::closeButtonPressed()
{
    // Only hides: the window object lives on, so its owner must still delete it.
    setVisible (false);
}
