#pragma once
#include "AlignedArray.h"

#include <algorithm>
#include <cstring>

// The samples fed to the correlation bank since it was last cleared, stored in order in one array, so
// that the values one lag behind a run of samples are a run too. Ages 0..size-1 are readable; ages not
// pushed since the last clear read as 0 (the array starts with size - 1 zeros). When the array is full,
// the newest size - 1 values move to its start.
// Not thread-safe: the tracker's audio thread only.
class BankHistory
{
public:
    explicit BankHistory(int sizeIn)
        : size(std::max(sizeIn, 1)), storage(size - 1 + kCapacity + kTail), end(size - 1)
    {
    }

    void push(float value) noexcept { append(&value, 1); }

    // Appends values[0..count-1] (count at most kTail) and returns where values[0] now lies: the value age
    // pushes before values[j] is at [j - age]; [count .. kTail - 1] are readable too.
    const float* append(const float* values, int count) noexcept
    {
        if (end + count > size - 1 + kCapacity)
        {
            std::memmove(storage.data(), storage.data() + end - (size - 1), sizeof(float) * static_cast<size_t>(size - 1));
            end = size - 1;
            startDirty = true;
        }
        float* first = storage.data() + end;
        std::copy(values, values + count, first);
        end += count;
        return first;
    }

    float valueAt(int age) const noexcept { return storage[static_cast<size_t>(end - 1 - age)]; }

    void clear() noexcept
    {
        if (startDirty)
            std::fill(storage.begin(), storage.begin() + (size - 1), 0.0f);
        startDirty = false;
        end = size - 1;
    }

    const int size;  // readable ages

private:
    static constexpr int kCapacity = 4096;  // pushes between moves
    static constexpr int kTail = 16;        // most values appended at once, readable past the newest

    AlignedArray<float> storage;
    int end;                  // one past the newest value
    bool startDirty = false;  // the first size - 1 slots hold moved values instead of zeros
};
