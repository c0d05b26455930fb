#include "ExternalSynthFiles.h"
#include "SafeXml.h"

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

    void readKnownPluginList (juce::KnownPluginList& list)
    {
        list.clear();
        list.clearBlacklistedFiles();

        if (auto xml = SafeXml::parse (knownPluginListFile().loadFileAsString()))
            list.recreateFromXml (*xml);
    }

    void writeKnownPluginList (const juce::KnownPluginList& list)
    {
        if (auto xml = list.createXml())
        {
            juce::XmlElement::TextFormat format;
            format.customEncoding = "UTF-8";
            xml->writeTo (knownPluginListFile(), format);
        }
    }
}
