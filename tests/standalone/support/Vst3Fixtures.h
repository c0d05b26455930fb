#pragma once
// The test plug-ins built beside the tests (VST 3 bundles, VST 2 files), finding an entry in a scanned
// list, and reading a list file.
// TOVRA_FIXTURE_DIR is set by the test program's build.
#include <juce_audio_processors/juce_audio_processors.h>

namespace tovra_test
{
inline juce::File fixtureBundle (const char* name)
{
    return juce::File (TOVRA_FIXTURE_DIR).getChildFile ("vst3").getChildFile (name);
}

inline juce::File vst2Fixture (const char* name)
{
    return juce::File (TOVRA_FIXTURE_DIR).getChildFile ("vst").getChildFile (juce::String (name) + ".so");
}

// Index of the plug-in called `name` in the list, or -1.
inline int indexOf (const juce::KnownPluginList& list, const juce::String& name)
{
    auto types = list.getTypes();
    for (int i = 0; i < types.size(); ++i)
        if (types[i].name == name)
            return i;
    return -1;
}
// The list that `file` holds, read as a start reads it; false when it holds no whole list.
inline bool readListFile (const juce::File& file, juce::KnownPluginList& list)
{
    auto xml = juce::parseXML (file);
    if (xml == nullptr || ! xml->hasTagName ("KNOWNPLUGINS"))
        return false;
    list.recreateFromXml (*xml);
    return true;
}
}  // namespace tovra_test
