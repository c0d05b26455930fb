/*
 * Feeds one file's samples to a converter block by block and tags each message with its block
 * index. Only that loop is timed, in the calling thread's CPU seconds, and the records are then
 * paired into notes.
 */
#include "BlockRunner.h"

#include <algorithm>
#include <ctime>

double threadCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

FileRun runBlocks(BlockConverter& converter, const float* mono, long numSamples, int sampleRate, int blockSize)
{
    FileRun run;
    converter.prepare(sampleRate, blockSize);
    std::vector<BlockEvent> blockEvents;
    blockEvents.reserve(static_cast<size_t>(blockSize) * 4);
    run.records.reserve(1024);

    // Preparation and reserving happen before this point, so they stay out of the timing.
    const double start = threadCpuSeconds();
    long blockIndex = 0;
    for (long first = 0; first < numSamples; first += blockSize, ++blockIndex)
    {
        // The last block holds what remains: 300 samples in blocks of 128 give 128, 128 and 44.
        const int n = static_cast<int>(std::min<long>(blockSize, numSamples - first));
        blockEvents.clear();
        converter.processBlock(mono + first, n, blockEvents);
        for (const auto& event : blockEvents)
            run.records.push_back({ blockIndex, event });
    }
    run.cpuSeconds = threadCpuSeconds() - start;

    run.audioSeconds = static_cast<double>(numSamples) / sampleRate;
    run.notes = pairNotes(run.records, blockSize, sampleRate, numSamples);
    return run;
}
