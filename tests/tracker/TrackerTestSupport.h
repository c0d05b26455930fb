#pragma once
#include "PitchTracker.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Shared helpers of the tracker tests: deterministic signals and a block runner.

struct TimedRecord
{
    long position;  // sample index (block size 1) or block start
    int status, data1, data2;
    bool operator==(const TimedRecord& o) const
    {
        return position == o.position && status == o.status && data1 == o.data1 && data2 == o.data2;
    }
};

inline double noteFrequency(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

inline std::vector<float> sineTone(double frequency, double amplitude, double seconds, int rate)
{
    std::vector<float> out(static_cast<size_t>(seconds * rate));
    for (size_t n = 0; n < out.size(); ++n)
        out[n] = static_cast<float>(amplitude * std::sin(2.0 * 3.14159265358979323846 * frequency * n / rate));
    return out;
}

inline void append(std::vector<float>& a, const std::vector<float>& b) { a.insert(a.end(), b.begin(), b.end()); }

inline std::vector<float> silence(double seconds, int rate) { return std::vector<float>(static_cast<size_t>(seconds * rate), 0.0f); }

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

// Deterministic noise in [-1, 1), the same on every machine.
struct Lcg
{
    std::uint32_t state;
    float next()
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(static_cast<std::int32_t>(state >> 8) - (1 << 23)) / static_cast<float>(1 << 23);
    }
};

// Plucked strings (Karplus-Strong): integer periods, a burst of noise, a two-tap average with decay.
inline std::vector<float> pluckedPhrase(const std::vector<std::pair<int, double>>& notes, int rate, float gap)
{
    Lcg noise { 12345u };
    std::vector<float> out;
    for (const auto& [period, seconds] : notes)
    {
        std::vector<float> line(static_cast<size_t>(period));
        for (auto& v : line)
            v = 0.6f * noise.next();
        const size_t length = static_cast<size_t>(seconds * rate);
        for (size_t n = 0; n < length; ++n)
        {
            const size_t i = n % static_cast<size_t>(period);
            const size_t j = (n + 1) % static_cast<size_t>(period);
            const float v = line[i];
            line[i] = 0.4985f * (line[i] + line[j]);
            out.push_back(v);
        }
        for (int n = 0; n < static_cast<int>(gap * static_cast<float>(rate)); ++n)
            out.push_back(0.0f);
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
