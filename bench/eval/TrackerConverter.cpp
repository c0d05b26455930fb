/*
 * Runs the pitch tracker alone: prepare builds a fresh tracker and record buffer per file, and
 * processBlock copies the count records the tracker fills into events.
 */
#include "TrackerConverter.h"

void TrackerConverter::prepare(int sampleRate, int maxBlockSize)
{
    tracker = std::make_unique<PitchTracker>(sampleRate);
    tracker->bendsEnabled = bends;
    tracker->legatoEnabled = legato;
    // Room for kMaxEventsPerSample records per sample of the largest block; this size is the
    // capacity passed on each call.
    records.assign(static_cast<size_t>(PitchTracker::kMaxEventsPerSample) * static_cast<size_t>(maxBlockSize),
                   MidiEventRecord {});
}

void TrackerConverter::processBlock(const float* samples, int numSamples, std::vector<BlockEvent>& events)
{
    int count = 0;
    tracker->processSamples(numSamples, records.data(), samples, count, static_cast<int>(records.size()));
    for (int k = 0; k < count; ++k)
        events.push_back({ records[static_cast<size_t>(k)].status, records[static_cast<size_t>(k)].data1,
                           records[static_cast<size_t>(k)].data2 });
}
