/*
 * Simulates a live sound card for tests: ToneDeviceType answers every name query with its single
 * type name and creates a ToneDevice for it. Starting the device notifies the callback, then
 * spawns a player thread. Until stop, that thread fills both input channels with a sine at the
 * chosen frequency, clears the outputs and calls the callback for each 128-sample block, paced to
 * 44100 Hz. stop lowers the flag, joins the thread and only then sends audioDeviceStopped, so no
 * block runs after that notice.
 */
#include "ToneAudioDevice.h"
#include "TestSignals.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace tovra_test
{
namespace
{
constexpr double rate = 44100.0;
constexpr int blockSize = 128;

class ToneDevice : public juce::AudioIODevice
{
public:
    explicit ToneDevice (double toneFrequency)
        : juce::AudioIODevice (ToneDeviceType::typeName, ToneDeviceType::typeName), frequency (toneFrequency) {}

    // Closing stops and joins the player thread; a std::thread still joinable when destroyed would
    // end the program.
    ~ToneDevice() override { close(); }

    juce::StringArray getOutputChannelNames() override      { return { "out 1", "out 2" }; }
    juce::StringArray getInputChannelNames() override       { return { "in 1", "in 2" }; }
    juce::Array<double> getAvailableSampleRates() override  { return { rate }; }
    juce::Array<int> getAvailableBufferSizes() override     { return { blockSize }; }
    int getDefaultBufferSize() override                     { return blockSize; }

    // The requested rate and block size are ignored: the device always runs at 44100 Hz in
    // 128-sample blocks.
    juce::String open (const juce::BigInteger& ins, const juce::BigInteger& outs, double, int) override
    {
        inputs = ins;
        outputs = outs;
        opened = true;
        return {};
    }

    void close() override                                   { stop(); opened = false; }
    bool isOpen() override                                  { return opened; }

    void start (juce::AudioIODeviceCallback* cb) override
    {
        if (cb == nullptr || callback != nullptr)
            return;
        cb->audioDeviceAboutToStart (this);
        // The callback is stored before the thread starts and cleared only after the join, so the
        // thread reads it without a lock; playing is atomic because both threads touch it.
        callback = cb;
        playing = true;
        player = std::thread ([this] { play(); });
    }

    void stop() override
    {
        if (callback == nullptr)
            return;
        playing = false;
        player.join();
        std::exchange (callback, nullptr)->audioDeviceStopped();
    }

    bool isPlaying() override                               { return callback != nullptr; }
    juce::String getLastError() override                    { return {}; }
    int getCurrentBufferSizeSamples() override              { return blockSize; }
    double getCurrentSampleRate() override                  { return rate; }
    int getCurrentBitDepth() override                       { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return outputs; }
    juce::BigInteger getActiveInputChannels() const override  { return inputs; }
    int getOutputLatencyInSamples() override                { return 0; }
    int getInputLatencyInSamples() override                 { return 0; }

private:
    void play()
    {
        juce::AudioBuffer<float> in (2, blockSize), out (2, blockSize);
        // Reports at most two channels, the buffers' count, however many bits the masks have set.
        const int numInputs = juce::jmin (2, inputs.countNumberOfSetBits());
        const int numOutputs = juce::jmin (2, outputs.countNumberOfSetBits());
        auto due = std::chrono::steady_clock::now();

        for (long long done = 0; playing; done += blockSize)
        {
            // done, the number of samples already played, is passed as the block's starting
            // sample.
            for (int ch = 0; ch < 2; ++ch)
                fillSine (in.getWritePointer (ch), blockSize, frequency, 0.5, rate, done);
            out.clear();
            callback->audioDeviceIOCallbackWithContext (in.getArrayOfReadPointers(), numInputs,
                                                        out.getArrayOfWritePointers(), numOutputs, blockSize, {});

            // Deadlines advance from the first one rather than from now, so time spent in the
            // callback does not add up to drift; one block is 1e6 * 128 / 44100, truncated to 2902
            // microseconds.
            due += std::chrono::microseconds ((long long) (1.0e6 * blockSize / rate));
            std::this_thread::sleep_until (due);
        }
    }

    const double frequency;
    juce::BigInteger inputs, outputs;
    bool opened = false;
    juce::AudioIODeviceCallback* callback = nullptr;   // set before the thread starts, cleared after it ends
    std::atomic<bool> playing { false };
    std::thread player;
};
} // namespace

ToneDeviceType::ToneDeviceType (double toneFrequency) : juce::AudioIODeviceType (typeName), frequency (toneFrequency)
{
}

juce::AudioIODevice* ToneDeviceType::createDevice (const juce::String& outputName, const juce::String& inputName)
{
    // Only the type name is a device name; any other name gives nullptr.
    if (outputName == typeName || inputName == typeName)
        return new ToneDevice (frequency);
    return nullptr;
}
}
