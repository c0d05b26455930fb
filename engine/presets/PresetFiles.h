#pragma once
// Where presets live and how their files are written and read. Message thread.
//
// Every file of the program lives in the preset folder, "Music/Tovra/" under the user's home folder.
// A preset name becomes a file name inside that folder and nothing else: names that would reach
// outside it (path separators, "." or "..", control characters, empty) are refused.
#include <juce_core/juce_core.h>

namespace PresetFiles
{
inline const char* const presetExtension = ".tovra_kelm";
inline const char* const defaultPresetName = "Kelm Defaults";

juce::File presetFolder();
juce::File lockFile();

bool isAcceptablePresetName (const juce::String& name);

// The file of preset `name` in the preset folder, or File() when the name is refused.
juce::File presetFileFor (const juce::String& name);

// Creates the lock file (and the folder) when nothing is at its path; whatever is there is left alone.
// False when that fails.
bool createLockFileIfMissing();

// Largest file that is read as a preset; anything bigger is not one.
constexpr juce::int64 maxPresetFileBytes = 1 << 20;
} // namespace PresetFiles
