#pragma once
// Why a save did not happen, in the words the save pop-up shows. The preset store decides which names it
// accepts; this only explains a refusal.
//
// Threads: any (pure functions).
#include <juce_core/juce_core.h>

namespace PresetSaveProblem
{
// What is wrong with `name` for the preset store, or an empty text when the store accepts it.
juce::String whyNameIsRefused (const juce::String& name);

// The store accepted the name but could not write the file.
juce::String couldNotWrite();
} // namespace PresetSaveProblem
