#pragma once

// The candidate lags of the tracker: one per semitone from MIDI note 35 (index 0, the longest lag) to
// MIDI note 96 (index 61), built on a 13 Hz reference that sits about 3 cents above each note.
// Pure functions; callable from any thread.

constexpr int kLagCount = 62;
constexpr int kLowestLagNote = 35;  // MIDI note of lag index 0

// Fills lags[0..61]. The whole rule runs in single precision, and the rounding is half away from zero.
void buildLagTable(int sampleRate, int* lags);

// The lag of MIDI note 34, the longest lag any correlator needs: rounded sr / (13.75 * 2^(25/12)).
int maxLagForSampleRate(int sampleRate);

// The MIDI note whose period is `lag` samples: rounded 12 * log2(sr / (lag * 13.75)) + 9, in double.
int noteFromLag(int lag, int sampleRate);
