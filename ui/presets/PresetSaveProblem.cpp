/*
 * Explains a preset store refusal in the pop-up's words, asking the store first, so an accepted
 * name always gets an empty text.
 */
#include "PresetSaveProblem.h"

#include "PresetFiles.h"

namespace PresetSaveProblem
{
juce::String whyNameIsRefused (const juce::String& name)
{
    if (PresetFiles::isAcceptablePresetName (name))
        return {};
    if (name.isEmpty())
        return "Please type a name first.";
    if (name.containsAnyOf ("/\\"))
        return "A name can't contain / or \\.";

    // Every control character, below 0x20 or 0x7F, gets this one text.
    for (auto p = name.getCharPointer(); ! p.isEmpty();)
        if (const auto c = p.getAndAdvance(); c < 0x20 || c == 0x7F)
            return "A name can't contain tabs or line breaks.";

    return "Please choose another name.";
}

juce::String couldNotWrite()
{
    return "Couldn't save the preset.";
}
} // namespace PresetSaveProblem
