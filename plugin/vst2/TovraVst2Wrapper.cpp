// JUCE's VST 2 wrapper, built with this plug-in's identity (see CMakeLists.txt). It calls
// createPluginFilter, which makes the TovraAudioProcessor.
#include <juce_audio_plugin_client/juce_audio_plugin_client_VST2.cpp>
