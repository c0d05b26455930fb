#pragma once
#include "BlockConverter.h"
#include "PitchTracker.h"

#include <memory>
#include <vector>

// The note tracker alone, with the settings of a new preset (bends and legato off unless asked for).
class TrackerConverter : public BlockConverter
{
public:
    explicit TrackerConverter(bool bends = false, bool legato = false) : bends(bends), legato(legato) {}

    void prepare(int sampleRate, int maxBlockSize) override;
    void processBlock(const float* samples, int numSamples, std::vector<BlockEvent>& events) override;

private:
    bool bends, legato;
    std::unique_ptr<PitchTracker> tracker;
    std::vector<MidiEventRecord> records;
};
