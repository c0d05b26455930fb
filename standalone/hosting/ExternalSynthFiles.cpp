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

    namespace
    {
        // The list in `bytes`, into `list`; false (and `list` untouched) when they hold no list.
        bool parseKnownPluginList (const juce::MemoryBlock& bytes, juce::KnownPluginList& list)
        {
            auto xml = SafeXml::parse (juce::String::createStringFromData (bytes.getData(), (int) bytes.getSize()));
            if (xml == nullptr || ! xml->hasTagName ("KNOWNPLUGINS"))
                return false;

            list.recreateFromXml (*xml);
            return true;
        }
    }

    bool readKnownPluginList (juce::KnownPluginList& list)
    {
        list.clear();
        list.clearBlacklistedFiles();

        juce::MemoryBlock bytes;
        return RegularFiles::read (knownPluginListFile(), maxKnownPluginListBytes, bytes)
            && parseKnownPluginList (bytes, list);
    }

    juce::MemoryBlock knownPluginListText (const juce::KnownPluginList& list)
    {
        juce::XmlElement::TextFormat format;
        format.customEncoding = "UTF-8";
        juce::MemoryOutputStream text;
        list.createXml()->writeTo (text, format);
        return text.getMemoryBlock();
    }

    StoredList compareWithKnownPluginListFile (const juce::MemoryBlock& listText)
    {
        juce::MemoryBlock bytes;
        if (! RegularFiles::read (knownPluginListFile(), maxKnownPluginListBytes, bytes))
            return StoredList::none;

        // Written from this list: byte for byte.
        if (bytes == listText)
            return StoredList::same;

        // Read into this list: JUCE's reader reverses the plug-ins' order and drops what it cannot take,
        // so only the list read back compares.
        juce::KnownPluginList stored;
        if (! parseKnownPluginList (bytes, stored))
            return StoredList::none;

        return knownPluginListText (stored) == listText ? StoredList::same : StoredList::other;
    }

    bool writeKnownPluginListText (const juce::MemoryBlock& text)
    {
        return RegularFiles::replace (knownPluginListFile(), text);
    }

    bool writeKnownPluginList (const juce::KnownPluginList& list)
    {
        return writeKnownPluginListText (knownPluginListText (list));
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
