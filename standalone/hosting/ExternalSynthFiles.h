#pragma once

#include <juce_core/juce_core.h>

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
}
