/*
 * Maps preset names to files directly inside the preset folder and creates the lock file there;
 * presetFileFor checks the name before it builds a path.
 */
#include "PresetFiles.h"

#include "RegularFiles.h"

namespace PresetFiles
{
juce::File presetFolder()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Music/Tovra");
}

juce::File lockFile()
{
    return presetFolder().getChildFile ("tovra.lock");
}

bool isAcceptablePresetName (const juce::String& name)
{
    if (name.isEmpty() || name == "." || name == "..")
        return false;

    for (auto p = name.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        // Code points below 0x20 and 0x7F are control characters; the backslash is refused as well
        // as the slash, so a name is a plain file name on every platform.
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F)
            return false;
    }
    return true;
}

juce::File presetFileFor (const juce::String& name)
{
    if (! isAcceptablePresetName (name))
        return {};

    const auto folder = presetFolder();
    // For example, "Lead" becomes "Music/Tovra/Lead.tovra_kelm" under the home folder.
    const auto file = folder.getChildFile (name + presetExtension);

    // Belt and braces: the result must sit directly in the preset folder.
    if (file.getParentDirectory() != folder)
        return {};
    return file;
}

bool createLockFileIfMissing()
{
    return RegularFiles::createIfNothingThere (lockFile());
}
} // namespace PresetFiles
