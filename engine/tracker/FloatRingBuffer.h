#pragma once
#include <algorithm>
#include <memory>

// Fixed-size float history: values are pushed at one end and read back by age (0 = newest).
// Not thread-safe: each instance belongs to one thread (the tracker's to the audio thread, a graph's to
// the message thread).
class FloatRingBuffer
{
public:
    // A size below 1 is taken as 1.
    explicit FloatRingBuffer(int size);

    void push(float value) noexcept
    {
        data[writeIndex] = value;
        if (++writeIndex == size) writeIndex = 0;
        if (++newestIndex == size) newestIndex = 0;
    }

    // Pushes values[0..count-1] in order (at most size values).
    void pushBlock(const float* values, int count) noexcept
    {
        const int first = std::min(count, size - writeIndex);  // up to the end of the slots, then from 0
        std::copy(values, values + first, data.get() + writeIndex);
        std::copy(values + first, values + count, data.get());
        writeIndex = (writeIndex + count) % size;
        newestIndex = (newestIndex + count) % size;
    }

    // The value pushed `age` pushes before the newest; ages 0 to size - 1. Slots never written read as 0.
    float valueAt(int age) const noexcept
    {
        int slot = newestIndex - age;
        if (slot < 0)
            slot += size;
        else if (slot >= size)
            slot -= size;
        return data[slot];
    }

    // Back to the constructed state: all slots 0.
    void clear() noexcept;

    std::unique_ptr<float[]> data;
    int writeIndex = 0;   // slot the next push writes
    int newestIndex = 0;  // slot of the most recent value, always writeIndex - 1 modulo size
    int size = 1;
};
