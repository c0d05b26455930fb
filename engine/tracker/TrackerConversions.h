#pragma once
#include <cstdint>

// Number conversions of the note tracker. Pure functions; callable from any thread.

// 20 * log10(a / b); the quotient, the logarithm and the product are each rounded to single precision.
float levelToDecibels(float a, float b);

// trunc((decibels - floor) * 127 / span) in single precision, limited to 1..127.
int velocityFromDecibels(float decibels, float floorDecibels, float spanDecibels);

struct PitchBendBytes
{
    std::uint8_t low = 0;   // low 7 bits of the 14-bit value
    std::uint8_t high = 0;  // high 7 bits
};

// A bend of -1..1 (1.0 = two semitones up) as MIDI pitch-bend bytes: rounded b * 8191 + 8192, in 0..16383.
PitchBendBytes bendToMidiBytes(float bend);

// Durations derived from the sample rate: the rate times a constant, in double, truncated toward zero.
// Constants written with an f are the single-precision values of those decimals, which makes several of
// these one sample shorter than the exact product (0.04f * 44100 = 1763.99996).
struct TrackerTimings
{
    explicit TrackerTimings(int sampleRate);

    int historyCapacity;             // 0.1f s: room for the filtered samples of one analysis
    int minSamplesForWeakNote;       // 0.008 s before a weakly supported note may start
    int initialSamplesSinceNoteOff;  // 0.25 s
    int levelBlock;                  // 0.015f s: the block over which the input peak is measured
    int analysisWindow;              // 0.04f s after an onset
    int retriggerGuard;              // 0.08f s after a release in which large upward jumps are refused
    int bendInterval;                // 0.01f s between pitch-bend records
};
