#pragma once
#include "BlockConverter.h"
#include "TemporaryHome.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <vector>

class TovraAudioProcessor;

// The whole plug-in processor (tracker, MIDI stage, internal instrument) on a mono bus, with the values
// of a new default preset (but bends or legato on when asked for); the messages are those it adds to the
// block's MIDI buffer.
//
// The processor keeps its presets under HOME: the converter points HOME at a temporary folder for its
// lifetime, so that runs neither read nor write the user's presets and always start from the defaults.
class ProcessorConverter : public BlockConverter
{
public:
    explicit ProcessorConverter(bool bends = false, bool legato = false);
    ~ProcessorConverter() override;

    void prepare(int sampleRate, int maxBlockSize) override;
    void processBlock(const float* samples, int numSamples, std::vector<BlockEvent>& events) override;

private:
    bool bends, legato;
    tovra_test::TemporaryHome home;  // before the processor, so that it goes after it
    std::unique_ptr<TovraAudioProcessor> processor;
    juce::AudioBuffer<float> audio;
    juce::MidiBuffer midi;
};
