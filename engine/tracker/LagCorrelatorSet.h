#pragma once
#include "AlignedArray.h"
#include "TrackerKernels.h"

// The sliding-window correlators of the fine pitch search, one per integer lag 0..numLags-1.
// Correlator L keeps, over the last L + 1 samples, the sum of x(0) * x(L) and the sum of x(L)^2 (x(k)
// being the filtered input k samples before the newest) and gives (sumProducts - sumSquares) /
// sumSquares, which is 0 for a signal repeating exactly with period L. It is valid from its (L + 2)-th
// update after a reset on; its sampleCount counts the updates until then and stays at L + 1 afterwards
// (only "more than L updates" matters, and a held note cannot overflow it).
//
// The state is kept as one 64-byte aligned array per field so that a run of consecutive lags updates as
// vectors (the kernels of the path given at construction); every lag still performs exactly its own
// single-precision operations in its own order, so the vectorised update gives the same bits as updating
// the lags one by one (a test checks this).
// Not thread-safe: the tracker's audio thread only.
class LagCorrelatorSet
{
public:
    LagCorrelatorSet(int numLags, KernelPath path);

    // Every count and sum back to 0.
    void resetAll() noexcept;

    // Updates correlators firstLag..endLag-1 with the newest sample. newestFirst[k] is x(k); it must hold
    // at least 2 * endLag entries. Writes fineCorrelations[L] for every lag that is valid after this update
    // and leaves the others as they were. Returns whether every lag of the range was valid.
    bool updateRange(int firstLag, int endLag, const float* newestFirst, float* fineCorrelations) noexcept;

    // updateRange, then the first strictly greatest fineCorrelations[L] of the range above `best` (NaN never
    // is): bestLag becomes its lag and best its value, or both stay when none exceeds best. When the
    // result is false (some lag not yet valid) best and bestLag are unspecified.
    bool updateRangeAndFindBest(int firstLag, int endLag, const float* newestFirst, float* fineCorrelations,
                                float& best, int& bestLag) noexcept;

    // Whether every lag of firstLag..endLag-1 was valid at the last update (followBlock may run then).
    bool allValid(int firstLag, int endLag) const noexcept { return firstLag >= validFirst && endLag <= validEnd; }

    // updateRangeAndFindBest for `count` (1..TrackerKernels::kMaxFollow) new samples in turn, for a range
    // that allValid; `view` is at the last of them (see FollowHistory). Sample j (0 the oldest) gets best[j]
    // and bestLag[j] (startBest and startLag when no output exceeds startBest); the outputs are not kept.
    void followBlock(int firstLag, int endLag, const FollowView& view, int count, float startBest, int startLag,
                     float* best, int* bestLag) noexcept
    {
        kernels->followBlock(firstLag, endLag, view, count, sumProducts.data(), sumSquares.data(), followScratch.data(),
                             startBest, startLag, best, bestLag);
    }

    // The same update for one lag, written plainly; updateRange runs it over a range.
    bool updateOne(int lag, const float* newestFirst, float& fineCorrelation) noexcept;

    int size() const noexcept { return static_cast<int>(sampleCount.size()); }

    AlignedArray<int> sampleCount;
    AlignedArray<float> sumProducts;
    AlignedArray<float> sumSquares;

private:
    // Lags validFirst..validEnd-1 were all valid at the last update; they stay valid until resetAll.
    int validFirst = 0;
    int validEnd = 0;
    const TrackerKernels* kernels;
    AlignedArray<float> followScratch;
};
