#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

namespace tovra_test
{
/** An audio device type with a fixed list of devices that open at once and never run a callback. */
class StubDeviceType : public juce::AudioIODeviceType
{
public:
    StubDeviceType (const juce::String& name, juce::StringArray outputNames, juce::StringArray inputNames,
                    juce::Array<double> rates = { 44100.0, 48000.0 });

    void scanForDevices() override                          { ++scans; }
    juce::StringArray getDeviceNames (bool wantInputNames) const override;
    int getDefaultDeviceIndex (bool) const override         { return 0; }
    int getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const override;
    bool hasSeparateInputsAndOutputs() const override       { return true; }
    juce::AudioIODevice* createDevice (const juce::String& outputName, const juce::String& inputName) override;

    int scans = 0;

private:
    juce::StringArray outputs, inputs;
    juce::Array<double> sampleRates;
};
}
