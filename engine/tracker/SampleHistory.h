#pragma once
#include <vector>

// The filtered samples since the current analysis began. Appending to a full history changes nothing.
// Not thread-safe: the tracker's audio thread only.
struct SampleHistory
{
    explicit SampleHistory(int capacityIn)
        : capacity(capacityIn > 0 ? capacityIn : 0), samples(static_cast<size_t>(capacity), 0.0f)
    {
    }

    void clear() noexcept { count = 0; }

    void append(float value) noexcept
    {
        if (count < capacity)
            samples[static_cast<size_t>(count++)] = value;
    }

    int count = 0;
    int capacity = 0;
    std::vector<float> samples;
};
