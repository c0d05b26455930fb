#pragma once
// Points HOME at a fresh temporary folder for the lifetime of the object, so tests never touch the
// real user's presets. The folder is deleted afterwards and HOME restored.
#include <juce_core/juce_core.h>
#include <cstdlib>

class TemporaryHome
{
public:
    TemporaryHome()
    {
        if (const char* old = std::getenv ("HOME"))
            previous = old;
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getNonexistentChildFile ("tovra-home", "", false);
        folder.createDirectory();
        ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~TemporaryHome()
    {
        ::setenv ("HOME", previous.toRawUTF8(), 1);
        folder.deleteRecursively();
    }

    const juce::File& path() const { return folder; }
    juce::File presetFolder() const { return folder.getChildFile ("Music/Tovra"); }

private:
    juce::String previous;
    juce::File folder;
};
