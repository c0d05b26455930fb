#pragma once
#include "BankHistory.h"
#include "LagTable.h"
#include "TrackerKernels.h"

#include <array>
#include <atomic>
#include <memory>

// Running autocorrelation of the filtered input at 62 lags, one per semitone from MIDI note 35 (index 0)
// to 96 (index 61), summed since the last reset and not normalised.
//
// Threads: accumulate, accumulateBlock, reset, publish, findBestPeakLive and harmonicSupport belong to the
// tracker's audio thread and work on the live sums. findBestPeak may be called from any thread (the
// editor's timer): it reads the copy that publish() made, which the tracker refreshes at the end of every
// block; each value of that copy is an atomic float, so a reader sees whole values, at worst from two
// blocks.
class AutocorrelationBank
{
public:
    static constexpr int kNumLags = kLagCount;
    static constexpr int kMaxBlock = TrackerKernels::kMaxBlock;
    static constexpr int kSumsStride = TrackerKernels::kSumsStride;

    // The kernels of `path` do the sums and the searches.
    explicit AutocorrelationBank(int sampleRate, KernelPath path = activeKernelPath());

    // Adds one filtered sample: correlations[i] += sample * (the input lags[i] samples earlier).
    void accumulate(float sample) noexcept;

    // accumulate, then findBestPeakLive. Audio thread.
    void accumulateAndFindBestPeak(float sample, float& value, int& index) noexcept;

    // accumulate for samples[0..count-1] (count 1..kMaxBlock) in order; row j of sumsAfter (kSumsStride
    // floats from sumsAfter + kSumsStride * j) gets the sums as they were after samples[j]. Audio thread.
    void accumulateBlock(const float* samples, int count, float* sumsAfter) noexcept;

    // All sums 0 and the input history cleared (the published copy keeps its values until publish()).
    void reset() noexcept;

    // Copies the live sums to the shared copy that findBestPeak reads (a sum that is not finite as 0).
    void publish() noexcept;

    // publish, when accumulate or reset changed the sums since the last publish.
    void publishIfChanged() noexcept
    {
        if (changedSincePublished)
            publish();
    }

    // The best positive local maximum over indexes 1..60 of the published sums (strictly greater wins, so
    // the lowest index wins a tie). Without one: value -1000000 and index 0. Any thread.
    void findBestPeak(float& value, int& index) const noexcept;

    // The same search on the live sums, or on a row of sumsAfter. Audio thread.
    void findBestPeakLive(float& value, int& index) const noexcept { findBestPeakIn(correlations, 0, value, index); }
    // hint: a likely index (the last one found), for speed only.
    void findBestPeakIn(const float* sums, int hint, float& value, int& index) const noexcept
    {
        kernels->findBestLocalPeak(sums, hint, value, index);
    }

    // Walks the sub-harmonic positions index, index-12, -19, -24, -28 (lags about 2..5 times the peak's),
    // adding every positive local maximum to `sum` and counting those above 0.6 times the last counted
    // one; stops at the first position that is no positive local maximum. index must be 1..60.
    // Live sums, or a row of sumsAfter; audio thread.
    void harmonicSupport(int index, float peakValue, int& count, float& sum) const noexcept
    {
        harmonicSupportIn(correlations, index, peakValue, count, sum);
    }
    static void harmonicSupportIn(const float* sums, int index, float peakValue, int& count, float& sum) noexcept
    {
        if (index < 1 || index > kNumLags - 2)
            return;
        static constexpr int steps[] = { 12, 7, 5, 4 };
        float previous = peakValue;
        int nextStep = 0;
        while (index >= 1)
        {
            const float c = sums[index];
            if (!(c > 0.0f && c > sums[index - 1] && c > sums[index + 1]))
                break;
            sum += c;
            if (c > 0.6 * previous)
            {
                count += 1;
                previous = c;
            }
            if (nextStep == 4)
                break;
            index -= steps[nextStep++];
        }
    }

    alignas(64) float correlations[kNumLags] = {};  // live sums, audio thread
    int lags[kNumLags];                             // lag in samples per index; index 0 is the longest
    const int numLags = kNumLags;
    std::unique_ptr<BankHistory> inputRing;         // the samples fed since the last reset; ages to lags[0]

private:
    const TrackerKernels* kernels;
    std::array<std::atomic<float>, kNumLags> publishedCorrelations;
    bool changedSincePublished = true;
};
