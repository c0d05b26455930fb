/*
 * Keeps the per-lag sliding sums: updateOne is the scalar rule, updateRange loops it over a range,
 * and updateRangeAndFindBest hands the same update and the maximum search to the kernel table
 * chosen at construction, which falls back to the plain forms when the path is unsupported.
 * validFirst..validEnd records the last range an update found wholly valid.
 */
#include "LagCorrelatorSet.h"

#include <algorithm>
#include <cstddef>

LagCorrelatorSet::LagCorrelatorSet(int numLags, KernelPath path)
    : sampleCount(numLags), sumProducts(numLags), sumSquares(numLags), kernels(&trackerKernels(path)),
      followScratch(TrackerKernels::followScratchSize(numLags))
{
}

void LagCorrelatorSet::resetAll() noexcept
{
    // Empties the known-valid range, so allValid fails until an update finds a range valid again.
    validFirst = validEnd = 0;
    std::fill(sampleCount.begin(), sampleCount.end(), 0);
    std::fill(sumProducts.begin(), sumProducts.end(), 0.0f);
    std::fill(sumSquares.begin(), sumSquares.end(), 0.0f);
}

bool LagCorrelatorSet::updateRange(int firstLag, int endLag, const float* newestFirst, float* fineCorrelations) noexcept
{
    firstLag = std::max(firstLag, 0);
    endLag = std::min(endLag, size());
    bool valid = true;
    // updateOne comes first in the conjunction, so every lag is still updated after one was found
    // invalid.
    for (int lag = firstLag; lag < endLag; ++lag)
        valid = updateOne(lag, newestFirst, fineCorrelations[lag]) && valid;
    return valid;
}

bool LagCorrelatorSet::updateRangeAndFindBest(int firstLag, int endLag, const float* newestFirst,
                                              float* fineCorrelations, float& best, int& bestLag) noexcept
{
    firstLag = std::max(firstLag, 0);
    endLag = std::min(endLag, size());
    if (firstLag >= endLag)
        return true;
    // The kernel may use this to skip the validity checks; the plain kernel ignores it.
    const bool knownValid = firstLag >= validFirst && endLag <= validEnd;
    const bool valid = kernels->updateAndSearch(firstLag, endLag, newestFirst, sampleCount.data(), sumProducts.data(),
                                                sumSquares.data(), fineCorrelations, best, bestLag, knownValid);
    // A newly valid range replaces the stored one rather than extending it: 0..10 followed by
    // 5..20 leaves 5..20.
    if (valid && !knownValid)
    {
        validFirst = firstLag;
        validEnd = endLag;
    }
    return valid;
}

bool LagCorrelatorSet::updateOne(int lag, const float* x, float& fineCorrelation) noexcept
{
    const auto i = static_cast<size_t>(lag);
    sumProducts[i] += x[0] * x[lag];
    sumSquares[i] += x[lag] * x[lag];
    // For lag 3, updates 1 to 4 only count (0 up to 4); the fifth sees 4 > 3, so it slides and is
    // valid.
    if (sampleCount[i] <= lag)
    {
        sampleCount[i] += 1;
        return false;
    }
    // Removes the product that leaves the window, the one added L + 1 updates ago.
    sumProducts[i] -= x[lag + 1] * x[2 * lag + 1];
    sumSquares[i] -= x[2 * lag + 1] * x[2 * lag + 1];
    fineCorrelation = (sumProducts[i] - sumSquares[i]) / sumSquares[i];
    return true;
}
