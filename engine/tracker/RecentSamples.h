#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

// The most recent `window` samples stored newest first and contiguous: newestFirst()[k] is the sample
// k pushes before the newest. This lets the fine search read a run of lags with plain vector loads.
// Storage is the window plus a spare of at least kMinSpare values: pushes walk down through it and, once at
// the bottom, the newest window is copied back to the top, so each push costs one store plus, on average,
// window / spare copied floats (at most one).
// Not thread-safe: one thread only (the tracker's audio thread).
class RecentSamples
{
public:
    explicit RecentSamples(int windowIn)
        : window(std::max(windowIn, 1)), top(std::max(window, kMinSpare)),
          storage(static_cast<size_t>(top + window), 0.0f), newest(top)
    {
    }

    void push(float value) noexcept
    {
        if (newest == 0)
        {
            // Keep the newest window - 1 values; they become ages 1..window-1 after this push.
            std::memmove(storage.data() + top + 1, storage.data(), sizeof(float) * static_cast<size_t>(window - 1));
            newest = top + 1;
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
            std::memmove(storage.data() + top + count, storage.data() + newest,
                         sizeof(float) * static_cast<size_t>(window - count));
            newest = top + count;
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
    static constexpr int kMinSpare = 32768;

    int window;
    int top;  // where the newest window starts after a copy back
    std::vector<float> storage;
    int newest;  // index of the newest sample in storage
    std::uint64_t pushes = 0;
};
