/*
 * Picks the audio device type at start. Each preferred name is tried in order, and the first type
 * that matches and has an output device becomes current. Its setup is then asked for a fixed
 * sample rate and buffer size. When no type qualifies, whatever device is already open stays, and
 * a line on stderr reports only the case where nothing is open.
 */
#include "DeviceChoice.h"

#include <cstdio>

juce::StringArray preferredDeviceTypeNames()
{
   #if JUCE_WINDOWS
    return { "ASIO", "DirectSound" };
   #else
    return { "JACK", "ALSA" };
   #endif
}

juce::AudioIODeviceType* findDeviceTypeWithOutputs (juce::String typeName,
                                                    const juce::OwnedArray<juce::AudioIODeviceType>& types)
{
    for (auto* type : types)
    {
        type->scanForDevices();

        if (type->getTypeName() == typeName && ! type->getDeviceNames (false).isEmpty())
            return type;
    }

    return nullptr;
}

void selectPreferredDeviceType (juce::AudioDeviceManager& deviceManager)
{
    auto& types = deviceManager.getAvailableDeviceTypes();
    juce::AudioIODeviceType* chosen = nullptr;

    // `chosen` keeps the type found by the first name that succeeds; when every name fails it
    // stays null.
    for (auto& name : preferredDeviceTypeNames())
        if ((chosen = findDeviceTypeWithOutputs (name, types)) != nullptr)
            break;

    if (chosen == nullptr)
    {
        // A device opened earlier stays in use without a word; the user is told only when there is
        // none at all.
        if (deviceManager.getCurrentAudioDevice() == nullptr)
            std::fputs ("Tovra Kelm: no audio device (no JACK server with outputs, no ALSA device)\n", stderr);
        return;
    }

    deviceManager.setCurrentAudioDeviceType (chosen->getTypeName(), true);

    // Starting from the current setup keeps the chosen device names and channels, so only the rate
    // and buffer size change.
    auto setup = deviceManager.getAudioDeviceSetup();
    setup.sampleRate = 44100.0;
    setup.bufferSize = 128;
    deviceManager.setAudioDeviceSetup (setup, true);   // what the device cannot do, JUCE rounds to
}
