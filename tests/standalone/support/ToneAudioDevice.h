#pragma once
// An audio device type with one device that plays as a sound card does, without one: while started, a
// thread of its own runs the callback in real time, 128 samples at 44100 Hz at a time, with a sine on
// both inputs (a string held).
//
// Threads: the type and the device as JUCE's device manager uses them (the message thread); the
// callback on the device's own thread.
#include <juce_audio_devices/juce_audio_devices.h>

namespace tovra_test
{
class ToneDeviceType : public juce::AudioIODeviceType
{
public:
    static constexpr const char* typeName = "Tone";

    explicit ToneDeviceType (double toneFrequency);

    void scanForDevices() override                          {}
    juce::StringArray getDeviceNames (bool) const override  { return { typeName }; }
    int getDefaultDeviceIndex (bool) const override         { return 0; }
    int getIndexOfDevice (juce::AudioIODevice* device, bool) const override { return device != nullptr ? 0 : -1; }
    bool hasSeparateInputsAndOutputs() const override       { return false; }
    juce::AudioIODevice* createDevice (const juce::String& outputName, const juce::String& inputName) override;

private:
    double frequency;
};
}
