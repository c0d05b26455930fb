#include "PresetFiles.h"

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
    const auto file = folder.getChildFile (name + presetExtension);

    // Belt and braces: the result must sit directly in the preset folder.
    if (file.getParentDirectory() != folder)
        return {};
    return file;
}

bool createLockFileIfMissing()
{
    const auto lock = lockFile();
    if (lock.existsAsFile())
        return true;
    return lock.create().wasOk();
}

bool replaceFileContent (const juce::File& target, const juce::MemoryBlock& bytes)
{
    if (target == juce::File() || target.isDirectory())
        return false;

    if (! target.getParentDirectory().createDirectory().wasOk())
        return false;

    // The temporary file does not carry the preset extension, so a browser never lists a half-written one.
    const auto temp = target.getSiblingFile (target.getFileName() + ".saving").getNonexistentSibling (false);
    juce::TemporaryFile tempFile (target, temp);

    {
        juce::FileOutputStream out (tempFile.getFile());
        if (! out.openedOk())
            return false;
        if (! out.write (bytes.getData(), bytes.getSize()))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }

    if (tempFile.getFile().getSize() != (juce::int64) bytes.getSize())
        return false;

    return tempFile.overwriteTargetFileWithTemporary();
}

bool readFileContent (const juce::File& file, juce::MemoryBlock& bytes)
{
    bytes.reset();
    if (! file.existsAsFile() || file.getSize() > maxPresetFileBytes)
        return false;

    juce::FileInputStream in (file);
    if (! in.openedOk())
        return false;

    juce::MemoryBlock content;
    in.readIntoMemoryBlock (content, (ssize_t) maxPresetFileBytes + 1);
    if (in.getStatus().failed() || (juce::int64) content.getSize() > maxPresetFileBytes)
        return false;

    bytes = std::move (content);
    return true;
}
} // namespace PresetFiles
