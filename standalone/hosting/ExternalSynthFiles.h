#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/* Where the standalone program keeps its plug-in bookkeeping: next to the presets, in ~/Music/Tovra/.
   Paths follow $HOME, so they can be redirected (tests point HOME at a temporary folder).

   Any thread. */
namespace ExternalSynthFiles
{
    juce::File presetFolder();

    /** The known-plug-in list, JUCE's KnownPluginList as UTF-8 XML. */
    juce::File knownPluginListFile();

    /** JUCE's dead-man's-pedal file: the plug-in being scanned, so that one that crashes is skipped. */
    juce::File deadMansPedalFile();

    /** Replaces `list` (plug-ins and skipped files) with the list file's content. A file that is not a
        readable list leaves `list` empty. */
    void readKnownPluginList (juce::KnownPluginList& list);

    /** Writes `list` to the list file as UTF-8 XML, replacing the file whole. */
    void writeKnownPluginList (const juce::KnownPluginList& list);
}
