#include "ProcessorConverter.h"

#include "TovraAudioProcessor.h"

// The processor reads and writes its presets under HOME: a temporary home keeps the user's own untouched.
ProcessorConverter::ProcessorConverter(bool bendsOn, bool legatoOn) : bends(bendsOn), legato(legatoOn) {}

ProcessorConverter::~ProcessorConverter() = default;

void ProcessorConverter::prepare(int sampleRate, int maxBlockSize)
{
    // A fresh processor per file, as a host would load it: every file starts from the same state.
    processor = std::make_unique<TovraAudioProcessor>();
    *processor->bendsParam = bends;  // the preparation copies them into the tracker
    *processor->legatoParam = legato;
    processor->setChannelLayoutOfBus(true, 0, juce::AudioChannelSet::mono());
    processor->setRateAndBufferSizeDetails(sampleRate, maxBlockSize);
    processor->prepareToPlay(sampleRate, maxBlockSize);

    audio.setSize(juce::jmax(processor->getTotalNumInputChannels(), processor->getTotalNumOutputChannels()),
                  maxBlockSize);
    midi.ensureSize(8192);
}

void ProcessorConverter::processBlock(const float* samples, int numSamples, std::vector<BlockEvent>& events)
{
    audio.clear();
    audio.copyFrom(0, 0, samples, numSamples);
    juce::AudioBuffer<float> block(audio.getArrayOfWritePointers(), audio.getNumChannels(), numSamples);

    midi.clear();
    processor->processBlock(block, midi);

    for (const auto metadata : midi)
    {
        const auto* bytes = metadata.data;
        events.push_back({ bytes[0], metadata.numBytes > 1 ? bytes[1] : 0, metadata.numBytes > 2 ? bytes[2] : 0 });
    }
}
