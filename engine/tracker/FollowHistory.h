#pragma once
#include "AlignedArray.h"
#include "TrackerKernels.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

// The filtered input as the fine search of a followed note reads it: newest first and, beside it, split by
// the parity of each sample's slot, so that the values 2L + 1 samples back for a run of consecutive lags L
// are a run too (one plain vector load instead of two and a shuffle).
//
// It mirrors a RecentSamples: `assign` copies its newest values, `push` follows each later push, and
// `syncedTo` tells whether it still holds what the other has after `pushCount` pushes.
// Not thread-safe: the tracker's audio thread only.
class FollowHistory
{
public:
    // Ages 0..window-1 are readable through views.
    explicit FollowHistory(int windowIn)
        : window(std::max(windowIn, 1)),
          capacity(kSpans * window),
          values(capacity + kPad),
          halves { AlignedArray<float>(capacity / 2 + kPad), AlignedArray<float>(capacity / 2 + kPad) },
          newest(capacity - window)
    {
    }

    // The history becomes newestFirst[0..count-1] (count at most the window; older ages read as left over),
    // in step with a source that has had `pushCount` pushes.
    void assign(const float* newestFirst, int count, std::uint64_t pushCount) noexcept
    {
        count = std::clamp(count, 0, window);
        newest = capacity - window;
        std::copy(newestFirst, newestFirst + count, values.data() + newest);
        splitHalves(newest, newest + count);
        synced = pushCount;
    }

    void push(float value, std::uint64_t pushCount) noexcept
    {
        if (newest == 0)
        {
            // Keep the newest window - 1 values; they become ages 1..window-1 after this push.
            newest = capacity - window + 1;
            std::memmove(values.data() + newest, values.data(), sizeof(float) * static_cast<size_t>(window - 1));
            splitHalves(newest, capacity);
        }
        --newest;
        values[static_cast<size_t>(newest)] = value;
        halves[newest & 1][static_cast<size_t>(newest >> 1)] = value;
        synced = pushCount;
    }

    // push for values[0..count-1] in turn, the source having had `pushCount` pushes after the last.
    void pushBlock(const float* newValues, int count, std::uint64_t pushCount) noexcept
    {
        for (int k = 0; k < count; ++k)
            push(newValues[k], pushCount);
    }
    bool syncedTo(std::uint64_t pushCount) const noexcept { return synced == pushCount; }

    // The view whose newest sample is `age` pushes before the newest (0..window-1).
    FollowView viewAt(int age) const noexcept
    {
        return FollowView { values.data(), { halves[0].data(), halves[1].data() }, newest + age };
    }

    int size() const noexcept { return window; }

private:
    static constexpr int kSpans = 8;  // pushes between two moves: (kSpans - 1) windows
    static constexpr int kPad = 64;   // vector reads may run a little past the last age

    void splitHalves(int from, int to) noexcept
    {
        for (int slot = from; slot < to; ++slot)
            halves[slot & 1][static_cast<size_t>(slot >> 1)] = values[static_cast<size_t>(slot)];
    }

    int window;
    int capacity;
    AlignedArray<float> values;     // values[newest + k] is the sample k pushes before the newest
    AlignedArray<float> halves[2];  // halves[p][i] = values[2 i + p]
    int newest;
    std::uint64_t synced = ~std::uint64_t { 0 };
};
