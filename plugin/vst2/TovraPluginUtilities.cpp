// JUCE's helper code shared by its plug-in wrappers.
#include <juce_audio_plugin_client/juce_audio_plugin_client_utils.cpp>
