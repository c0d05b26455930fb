/*
 * Fakes an audio device type for device-manager tests: StubDeviceType offers fixed output and
 * input name lists, and createDevice makes a StubDevice for any listed name. The device accepts
 * every open request, records the channels, rate and block size asked for, and reports them back.
 * Its start and stop only send the callback's start and stop notices, so no audio block is ever
 * processed.
 */
#include "StubAudioDevices.h"

namespace tovra_test
{
namespace
{
class StubDevice : public juce::AudioIODevice
{
public:
    StubDevice (const juce::String& name, const juce::String& type, juce::Array<double> rates)
        : juce::AudioIODevice (name, type), sampleRates (std::move (rates)) {}

    juce::StringArray getOutputChannelNames() override      { return { "out 1", "out 2" }; }
    juce::StringArray getInputChannelNames() override       { return { "in 1", "in 2" }; }
    juce::Array<double> getAvailableSampleRates() override  { return sampleRates; }
    juce::Array<int> getAvailableBufferSizes() override     { return { 64, 128, 256, 512 }; }
    int getDefaultBufferSize() override                     { return 512; }

    // Accepts any channel masks, rate and size without checking them against the offered lists;
    // returning an empty string tells JUCE the open succeeded.
    juce::String open (const juce::BigInteger& ins, const juce::BigInteger& outs, double rate, int block) override
    {
        inputs = ins; outputs = outs; sampleRate = rate; bufferSize = block; opened = true;
        return {};
    }

    void close() override                                   { stop(); opened = false; }
    bool isOpen() override                                  { return opened; }

    void start (juce::AudioIODeviceCallback* cb) override
    {
        // A second start while a callback is held is ignored, so audioDeviceAboutToStart runs once
        // per start-stop pair.
        if (cb != nullptr && callback == nullptr)
        {
            cb->audioDeviceAboutToStart (this);
            callback = cb;
        }
    }

    void stop() override
    {
        // exchange clears the pointer before the notice goes out, so a repeated stop, or a close
        // after a stop, sends audioDeviceStopped at most once.
        if (auto* cb = std::exchange (callback, nullptr))
            cb->audioDeviceStopped();
    }

    bool isPlaying() override                               { return callback != nullptr; }
    juce::String getLastError() override                    { return {}; }
    int getCurrentBufferSizeSamples() override              { return bufferSize; }
    double getCurrentSampleRate() override                  { return sampleRate; }
    int getCurrentBitDepth() override                       { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return outputs; }
    juce::BigInteger getActiveInputChannels() const override  { return inputs; }
    int getOutputLatencyInSamples() override                { return 0; }
    int getInputLatencyInSamples() override                 { return 0; }

private:
    juce::Array<double> sampleRates;
    juce::BigInteger inputs, outputs;
    double sampleRate = 44100.0;
    int bufferSize = 512;
    bool opened = false;
    juce::AudioIODeviceCallback* callback = nullptr;
};
}

StubDeviceType::StubDeviceType (const juce::String& name, juce::StringArray outputNames,
                                juce::StringArray inputNames, juce::Array<double> rates)
    : juce::AudioIODeviceType (name), outputs (std::move (outputNames)), inputs (std::move (inputNames)),
      sampleRates (std::move (rates))
{
}

juce::StringArray StubDeviceType::getDeviceNames (bool wantInputNames) const
{
    return wantInputNames ? inputs : outputs;
}

int StubDeviceType::getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const
{
    // Matches by name alone, so any device whose name is in the list counts, whichever type made
    // it.
    return device == nullptr ? -1 : (asInput ? inputs : outputs).indexOf (device->getName());
}

juce::AudioIODevice* StubDeviceType::createDevice (const juce::String& outputName, const juce::String& inputName)
{
    // Either name is enough. The device takes the output name unless that is empty, so ("", "in
    // A") names it "in A"; names in neither list give nullptr.
    if (outputs.contains (outputName) || inputs.contains (inputName))
        return new StubDevice (outputName.isNotEmpty() ? outputName : inputName, getTypeName(), sampleRates);

    return nullptr;
}
}
