#pragma once
// Guitar-like material for hours on end, generated (nothing stored) and repeatable from a seed: plucked
// tones with harmonics and a decay, tones that bend up or down, stretches of noise, and rests. The
// material is a series of segments; the caller renders it in blocks and is told where segments start.
//
// Threads: one thread at a time.
#include <cstdint>
#include <random>

class LongRunSignal
{
public:
    enum class Kind { tone, bend, noise, rest };

    struct Segment
    {
        Kind kind = Kind::rest;
        std::int64_t length = 0; // samples
        int note = 0;            // tones and bends: the MIDI note they start on
    };

    LongRunSignal (double sampleRate, std::uint32_t seed);

    // Writes up to `count` samples of the current segment; returns how many (0 when it has ended).
    int render (float* out, int count) noexcept;

    // Ends the current segment and starts the next one; returns it.
    const Segment& next() noexcept;

    const Segment& current() const noexcept { return segment; }
    std::int64_t remaining() const noexcept { return segment.length - position; }

private:
    double seconds (double low, double high) noexcept;

    const double sampleRate;
    std::mt19937 random;
    Segment segment;
    std::int64_t position = 0;
    Kind previous = Kind::rest;

    // The current segment's sound.
    double frequency = 0.0, phase[3] = {}, amplitude = 0.0, decayPerSample = 1.0, envelope = 0.0;
    double bendSemitones = 0.0, bendStart = 0.0;
    float noiseLevel = 0.0f;
};
