/*
 * Maps a note number to its pitch-class name and octave text.
 */
#include "NoteNames.h"

namespace NoteNames
{
juce::String nameOf (int noteNumber)
{
    static const char* const names[12] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    // Adding 12 keeps negative remainders in range.
    return names[((noteNumber % 12) + 12) % 12];
}

juce::String octaveOf (int noteNumber)
{
    return juce::String (noteNumber / 12 - 1);
}
} // namespace NoteNames
