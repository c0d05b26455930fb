#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/* Where the standalone program keeps its plug-in bookkeeping: next to the presets, in ~/Music/Tovra/.
   Paths follow $HOME, so they can be redirected (tests point HOME at a temporary folder).

   Only regular files (or links to them) are read or written there. Anything else at those paths (a FIFO,
   a folder, a socket, a link to nothing) counts as a file that cannot be read, and is left as it is.

   Any thread. */
namespace ExternalSynthFiles
{
    juce::File presetFolder();

    /** The known-plug-in list, JUCE's KnownPluginList as UTF-8 XML. */
    juce::File knownPluginListFile();

    /** JUCE's dead-man's-pedal file: the plug-in being scanned, so that one that crashes is skipped. */
    juce::File deadMansPedalFile();

    /** The plug-ins whose scan the program's own quick exit cut short (InterruptedScans.h). */
    juce::File interruptedScansFile();

    /** Largest files taken for a list or a pedal file: far beyond any real one, so a bigger file is damaged. */
    constexpr juce::int64 maxKnownPluginListBytes = 64 << 20;
    constexpr juce::int64 maxDeadMansPedalBytes = 1 << 20;

    /** True when something is at the list file's path, readable or not. */
    bool knownPluginListIsThere();

    /** Replaces `list` (plug-ins and skipped files) with the list file's content. A file that is not a
        readable list leaves `list` empty (false). */
    bool readKnownPluginList (juce::KnownPluginList& list);

    /** `list` as the list file holds it: UTF-8 XML text. */
    juce::MemoryBlock knownPluginListText (const juce::KnownPluginList& list);

    /** Replaces the list file whole with `text`; writes nothing (false) when something other than a
        regular file is at its path. */
    bool writeKnownPluginListText (const juce::MemoryBlock& text);

    /** Writes `list` to the list file (knownPluginListText, writeKnownPluginListText). */
    bool writeKnownPluginList (const juce::KnownPluginList& list);

    /** Creates the pedal file empty (and its folder) when nothing is at its path. */
    void createDeadMansPedalIfMissing();

    /** The pedal file to hand to JUCE's scanner, which reads and rewrites it: the file when it is a
        regular one of a sensible size, else none (File()), so that the scan keeps no record this time. */
    juce::File deadMansPedalForScanner();
}
