#pragma once
#include "BlockConverter.h"
#include "NotePairing.h"

#include <vector>

struct FileRun
{
    std::vector<BlockRecord> records;  // every message, in order, with its block
    std::vector<EvalNote> notes;
    double audioSeconds = 0.0;
    double cpuSeconds = 0.0;  // thread CPU time spent converting (the block loop only)
};

// Prepares the converter for the file's rate and feeds it the mono samples in blocks of blockSize (the
// last block may be shorter), then pairs the messages into notes.
FileRun runBlocks(BlockConverter& converter, const float* mono, long numSamples, int sampleRate, int blockSize);

// CPU seconds used by the calling thread so far.
double threadCpuSeconds();
