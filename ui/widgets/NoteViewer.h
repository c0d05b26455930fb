#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The note display: a heading "Note" over the name of the last note sent, in very large letters.
// The owner writes `noteName` ("--" when no note is shown) and repaints.
//
// velocityText, octaveNumber and octaveLabel hold what the owner prepares with each note (for instance
// "Velocity: 100", "4" and "0ct"); they are kept for the owner and not drawn.
//
// Threads: message thread only. The display sends no change message.
class NoteViewer : public juce::Component,
                   public juce::ChangeBroadcaster
{
public:
    NoteViewer();

    void paint (juce::Graphics&) override;
    void resized() override {}

    // Where the note name is drawn for a display of the given size.
    static juce::Rectangle<int> noteArea (int width, int height);

    juce::String noteName;
    juce::String velocityText, octaveNumber, octaveLabel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoteViewer)
};
