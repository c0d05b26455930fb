#include "ExternalSynthFiles.h"
#include "RegularFiles.h"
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
    juce::File interruptedScansFile() { return presetFolder().getChildFile ("tovra.interrupted"); }

    bool knownPluginListIsThere()
    {
        return RegularFiles::kindOf (knownPluginListFile()) != RegularFiles::Kind::nothing;
    }

    void readKnownPluginList (juce::KnownPluginList& list)
    {
        list.clear();
        list.clearBlacklistedFiles();

        juce::MemoryBlock bytes;
        if (! RegularFiles::read (knownPluginListFile(), maxKnownPluginListBytes, bytes))
            return;

        if (auto xml = SafeXml::parse (juce::String::createStringFromData (bytes.getData(), (int) bytes.getSize())))
            list.recreateFromXml (*xml);
    }

    void writeKnownPluginList (const juce::KnownPluginList& list)
    {
        if (auto xml = list.createXml())
        {
            juce::XmlElement::TextFormat format;
            format.customEncoding = "UTF-8";
            juce::MemoryOutputStream text;
            xml->writeTo (text, format);
            RegularFiles::replace (knownPluginListFile(), text.getMemoryBlock());
        }
    }

    void createDeadMansPedalIfMissing()
    {
        RegularFiles::createIfNothingThere (deadMansPedalFile());
    }

    juce::File deadMansPedalForScanner()
    {
        // JUCE opens it with a plain, blocking open and replaces it when it writes: it only gets a file
        // that both are safe on.
        const auto pedal = deadMansPedalFile();
        if (RegularFiles::kindOf (pedal) != RegularFiles::Kind::regular || pedal.getSize() > maxDeadMansPedalBytes)
            return {};
        return pedal;
    }
}
