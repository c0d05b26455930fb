#pragma once
#include "BlockConverter.h"
#include "PitchTracker.h"

#include <memory>
#include <vector>

// The note tracker alone, with its default settings (those of a new preset: bends and legato off).
class TrackerConverter : public BlockConverter
{
public:
    void prepare(int sampleRate, int maxBlockSize) override;
    void processBlock(const float* samples, int numSamples, std::vector<BlockEvent>& events) override;

private:
    std::unique_ptr<PitchTracker> tracker;
    std::vector<MidiEventRecord> records;
};
