#pragma once
#include "FloatRingBuffer.h"
#include "LagTable.h"

#include <array>
#include <atomic>
#include <memory>

// Running autocorrelation of the filtered input at 62 lags, one per semitone from MIDI note 35 (index 0)
// to 96 (index 61), summed since the last reset and not normalised.
//
// Threads: accumulate, reset and harmonicSupport belong to the tracker's audio thread. findBestPeak and
// correlationAt may also be called from any other thread (the editor's timer) while the audio thread
// accumulates: every correlation is an atomic float, so a reader sees each value whole, possibly
// mixing values of neighbouring samples across lags.
class AutocorrelationBank
{
public:
    static constexpr int kNumLags = kLagCount;

    explicit AutocorrelationBank(int sampleRate);

    // Adds one filtered sample: correlations[i] += sample * (the input lags[i] samples earlier).
    void accumulate(float sample) noexcept;

    // All correlations 0 and the input history cleared.
    void reset() noexcept;

    // The best positive local maximum over indexes 1..60 (strictly greater wins, so the lowest index wins
    // a tie). Without one: value -1000000 and index 0.
    void findBestPeak(float& value, int& index) const noexcept;

    // Walks the sub-harmonic positions index, index-12, -19, -24, -28 (lags about 2..5 times the peak's),
    // adding every positive local maximum to `sum` and counting those above 0.6 times the last counted
    // one; stops at the first position that is no positive local maximum. index must be 1..60.
    void harmonicSupport(int index, float peakValue, int& count, float& sum) const noexcept;

    float correlationAt(int index) const noexcept
    {
        return correlations[static_cast<size_t>(index)].load(std::memory_order_relaxed);
    }

    std::array<std::atomic<float>, kNumLags> correlations;
    int lags[kNumLags];  // lag in samples per index; index 0 is the longest
    const int numLags = kNumLags;
    std::unique_ptr<FloatRingBuffer> inputRing;  // lags[0] + 1 slots
};
