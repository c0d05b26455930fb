/*
 * Locates the plug-in bookkeeping files under the home folder's Music/Tovra, and reads and writes
 * the known-plug-in list there through RegularFiles, which bounds each read's size and replaces a
 * file whole. A list is parsed with SafeXml and taken only with a KNOWNPLUGINS root. Writing first
 * turns the list into UTF-8 XML bytes, so a caller can compare them with what is stored before
 * paying for a write.
 */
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

    bool readKnownPluginList (juce::KnownPluginList& list)
    {
        // Cleared before any read, so every failing return below leaves the list empty, skipped
        // files included.
        list.clear();
        list.clearBlacklistedFiles();

        juce::MemoryBlock bytes;
        if (! RegularFiles::read (knownPluginListFile(), maxKnownPluginListBytes, bytes))
            return false;

        // The cast to int holds because the read is bounded at 64 MiB.
        auto xml = SafeXml::parse (juce::String::createStringFromData (bytes.getData(), (int) bytes.getSize()));
        if (xml == nullptr || ! xml->hasTagName ("KNOWNPLUGINS"))
            return false;

        list.recreateFromXml (*xml);
        return true;
    }

    juce::MemoryBlock knownPluginListText (const juce::KnownPluginList& list)
    {
        juce::XmlElement::TextFormat format;
        format.customEncoding = "UTF-8";
        juce::MemoryOutputStream text;
        // The same list always gives the same bytes, which lets callers skip a write whose text is
        // unchanged.
        list.createXml()->writeTo (text, format);
        return text.getMemoryBlock();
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
