#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <memory>

/* Plays the processor on an audio device, as a plug-in host would: owns the processor, the device
   manager (audio device and MIDI inputs) and the player that connects them, and opens the device dialog.

   Message thread only. The device's audio thread reaches the processor only through `player`, which holds
   the processor's callback lock around each block; the player is given no processor before the processor
   is deleted. */
class StandalonePluginHolder
{
public:
    StandalonePluginHolder (juce::PropertySet* settingsToUse,
                            bool takeOwnershipOfSettings,
                            const juce::String& preferredDefaultDeviceName,
                            const juce::AudioDeviceManager::AudioDeviceSetup* preferredSetupOptions);
    virtual ~StandalonePluginHolder();

    virtual void createPlugin();
    virtual void deletePlugin();

    /** Opens "Tovra audio settings" and returns at once; the dialog deletes itself when closed. */
    void showAudioSettingsDialog();

    void reloadAudioDeviceState (const juce::String& preferredDefaultDeviceName,
                                 const juce::AudioDeviceManager::AudioDeviceSetup* preferredSetupOptions);
    void saveAudioDeviceState();
    void reloadPluginState();

    juce::OptionalScopedPointer<juce::PropertySet> settings;
    std::unique_ptr<juce::AudioProcessor> processor;
    juce::AudioDeviceManager deviceManager;
    juce::AudioProcessorPlayer player;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandalonePluginHolder)
};
