#pragma once
// Reads a fuzz input front to back as values. Past the end every read gives zero, so any input is valid.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tovra_fuzz
{
class FuzzBytes
{
public:
    FuzzBytes (const uint8_t* data, size_t size) : next (data), end (data + size) {}

    bool empty() const { return next == end; }
    size_t remaining() const { return (size_t) (end - next); }

    uint8_t byte() { return empty() ? 0 : *next++; }

    template <typename T>
    T value()
    {
        T v {};
        const size_t n = remaining() < sizeof (T) ? remaining() : sizeof (T);
        std::memcpy (&v, next, n);
        next += n;
        return v;
    }

    // A value in [lo, hi] (lo <= hi) from the next two bytes.
    int inRange (int lo, int hi) { return lo + (int) (value<uint16_t>() % (uint32_t) (hi - lo + 1)); }

    const uint8_t* rest (size_t& size)
    {
        size = remaining();
        auto* p = next;
        next = end;
        return p;
    }

private:
    const uint8_t* next;
    const uint8_t* end;
};
} // namespace tovra_fuzz
