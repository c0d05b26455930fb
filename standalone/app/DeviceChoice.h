#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

/* The audio device choice made at every start: the first preferred type that has an output device, at
   44100 Hz with 128-sample buffers. JACK, then ALSA on Linux; ASIO, then DirectSound on Windows. When no
   preferred type has an output device, the device that was opened stays.

   Message thread only. */
juce::StringArray preferredDeviceTypeNames();

void selectPreferredDeviceType (juce::AudioDeviceManager& deviceManager);

/** The first type named exactly `typeName` that lists at least one output device, or null. Every type
    visited up to the one returned scans for its devices. */
juce::AudioIODeviceType* findDeviceTypeWithOutputs (juce::String typeName,
                                                    const juce::OwnedArray<juce::AudioIODeviceType>& types);
