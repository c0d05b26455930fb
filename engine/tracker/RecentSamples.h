#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

// The most recent `window` samples stored newest first and contiguous: newestFirst()[k] is the sample
// k pushes before the newest. This lets the fine search read a run of lags with plain vector loads.
// Storage is twice the window: pushes walk down through it and, once at the bottom, the newest window is
// copied back to the top, so each push costs one store plus, on average, one copied float.
// Not thread-safe: one thread only (the tracker's audio thread).
class RecentSamples
{
public:
    explicit RecentSamples(int windowIn)
        : window(std::max(windowIn, 1)), storage(static_cast<size_t>(2 * window), 0.0f), newest(window)
    {
    }

    void push(float value) noexcept
    {
        if (newest == 0)
        {
            // Keep the newest window - 1 values; they become ages 1..window-1 after this push.
            std::memmove(storage.data() + window + 1, storage.data(), sizeof(float) * static_cast<size_t>(window - 1));
            newest = window + 1;
        }
        storage[static_cast<size_t>(--newest)] = value;
        ++pushes;
    }

    // Pushes values[0..count-1] in order (count at most the window). Afterwards newestFirst() + (count - 1 - k)
    // is the view as it was right after values[k] was pushed, with window - count + 1 readable ages.
    void pushBlock(const float* values, int count) noexcept
    {
        if (newest < count)
        {
            // The newest window - count values become ages count..window-1.
            std::memmove(storage.data() + window + count, storage.data() + newest,
                         sizeof(float) * static_cast<size_t>(window - count));
            newest = window + count;
        }
        for (int k = 0; k < count; ++k)
            storage[static_cast<size_t>(newest - 1 - k)] = values[k];
        newest -= count;
        pushes += static_cast<std::uint64_t>(std::max(count, 0));
    }

    // Ages 0..window-1 are readable; slots never written read as 0.
    const float* newestFirst() const noexcept { return storage.data() + newest; }
    int size() const noexcept { return window; }
    // Values pushed since construction.
    std::uint64_t pushCount() const noexcept { return pushes; }

private:
    int window;
    std::vector<float> storage;
    int newest;  // index of the newest sample in storage
    std::uint64_t pushes = 0;
};
