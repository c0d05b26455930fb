#include "ExternalSynthFiles.h"

namespace ExternalSynthFiles
{
    juce::File presetFolder()
    {
        return juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                   .getChildFile ("Music")
                   .getChildFile ("Tovra");
    }

    juce::File knownPluginListFile()  { return presetFolder().getChildFile ("tovra.ext"); }
    juce::File deadMansPedalFile()    { return presetFolder().getChildFile ("tovra.dead"); }
}
