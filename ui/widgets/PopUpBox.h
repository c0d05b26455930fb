#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The editor's message box: a dark 400 x 250 panel with a title, a one-line message fitted into the middle
// and an "OK" face. A click anywhere on the box hides it; the owner shows it with setVisible (true).
//
// Threads: message thread only.
class PopUpBox : public juce::Component
{
public:
    PopUpBox (const juce::String& titleText, const juce::String& messageText);

    void paint (juce::Graphics&) override;
    void resized() override {}
    void mouseDown (const juce::MouseEvent&) override;

    const juce::String title;
    const juce::String text;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PopUpBox)
};
