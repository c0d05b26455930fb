#pragma once
// Names of MIDI notes as the note display shows them: sharps only, no octave ("C", "C#", ... "B").
// Any thread (pure functions).
#include <juce_core/juce_core.h>

namespace NoteNames
{
// The pitch-class name of a note number of 0 or more.
juce::String nameOf (int noteNumber);

// The octave number as text: note 21 gives "0", note 60 "4".
juce::String octaveOf (int noteNumber);
} // namespace NoteNames
