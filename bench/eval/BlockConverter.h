#pragma once
#include <vector>

// One MIDI message that a converter produced for a block.
struct BlockEvent
{
    int status = 0;
    int data1 = 0;
    int data2 = 0;
};

// Something that turns mono audio blocks into MIDI messages: the tracker alone, or a whole processor.
// Single-threaded: the evaluation calls it from one thread.
class BlockConverter
{
public:
    virtual ~BlockConverter() = default;

    // Called once per file before its first block; may allocate.
    virtual void prepare(int sampleRate, int maxBlockSize) = 0;

    // Converts one block of at most maxBlockSize samples and appends its messages, in order, to `events`.
    virtual void processBlock(const float* samples, int numSamples, std::vector<BlockEvent>& events) = 0;
};
