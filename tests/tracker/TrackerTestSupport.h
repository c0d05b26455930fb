#pragma once
#include "PitchTracker.h"
#include "TestSignals.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Shared helpers of the tracker tests: a block runner and its records. The signals come from TestSignals.h.

using tovra_test::append;
using tovra_test::glide;
using tovra_test::noteFrequency;
using tovra_test::parabolicGlide;
using tovra_test::pseudoRandom;
using tovra_test::pluckedPhrase;
using tovra_test::silence;
using tovra_test::sineTone;

struct TimedRecord
{
    long position;  // sample index (block size 1) or block start
    int status, data1, data2;
    bool operator==(const TimedRecord& o) const
    {
        return position == o.position && status == o.status && data1 == o.data1 && data2 == o.data2;
    }
};

// Runs `signal` through the tracker in blocks; each record carries the index of its block's first sample.
inline std::vector<TimedRecord> runTracker(PitchTracker& tracker, const std::vector<float>& signal, int blockSize)
{
    std::vector<TimedRecord> out;
    std::vector<MidiEventRecord> events(static_cast<size_t>(blockSize * PitchTracker::kMaxEventsPerSample));
    for (size_t start = 0; start < signal.size(); start += static_cast<size_t>(blockSize))
    {
        const int n = static_cast<int>(std::min(signal.size() - start, static_cast<size_t>(blockSize)));
        int count = -1;
        tracker.processSamples(n, events.data(), signal.data() + start, count);
        for (int k = 0; k < count; ++k)
            out.push_back({ static_cast<long>(start), events[k].status, events[k].data1, events[k].data2 });
    }
    return out;
}


inline std::vector<TimedRecord> noteOns(const std::vector<TimedRecord>& records)
{
    std::vector<TimedRecord> out;
    for (const auto& r : records)
        if (r.status == 0x90)
            out.push_back(r);
    return out;
}

inline std::string describe(const std::vector<TimedRecord>& records)
{
    std::string s;
    for (const auto& r : records)
        s += std::to_string(r.position) + ":" + std::to_string(r.status) + "," + std::to_string(r.data1) + ","
             + std::to_string(r.data2) + " ";
    return s;
}
