#include "LagCorrelatorSet.h"

#include <algorithm>
#include <cstddef>

namespace
{
// Counts stop here: only "count > lag" matters, and a note held for hours must not overflow.
constexpr int kCountLimit = 1 << 30;

// The per-lag update over a run of lags, written so that the compiler vectorises it across lags. Built
// for several instruction sets; the widest one the processor has is picked at load time. Contraction into
// fused multiply-adds is switched off for this code, so every product is rounded before it is added.
__attribute__((target_clones("avx512f", "avx2", "default")))
int updateLagRun(int firstLag, int endLag, const float* __restrict x, int* __restrict count,
                 float* __restrict sumProducts, float* __restrict sumSquares, float* __restrict out)
{
    const float newest = x[0];
    int allValid = 1;
    for (int lag = firstLag; lag < endLag; ++lag)
    {
        const float delayed = x[lag];
        const float leaving = x[lag + 1];
        const float leavingDelayed = x[2 * lag + 1];
        const int c = count[lag];
        const int valid = c > lag;

        const float products = sumProducts[lag] + newest * delayed;
        const float squares = sumSquares[lag] + delayed * delayed;
        const float slidProducts = products - leaving * leavingDelayed;
        const float slidSquares = squares - leavingDelayed * leavingDelayed;
        const float p = valid ? slidProducts : products;
        const float s = valid ? slidSquares : squares;
        const float correlation = (p - s) / s;

        sumProducts[lag] = p;
        sumSquares[lag] = s;
        out[lag] = valid ? correlation : out[lag];
        count[lag] = c < kCountLimit ? c + 1 : c;
        allValid &= valid;
    }
    return allValid;
}
}  // namespace

LagCorrelatorSet::LagCorrelatorSet(int numLags)
    : sampleCount(static_cast<size_t>(std::max(numLags, 0)), 0),
      sumProducts(static_cast<size_t>(std::max(numLags, 0)), 0.0f),
      sumSquares(static_cast<size_t>(std::max(numLags, 0)), 0.0f)
{
}

void LagCorrelatorSet::resetAll() noexcept
{
    std::fill(sampleCount.begin(), sampleCount.end(), 0);
    std::fill(sumProducts.begin(), sumProducts.end(), 0.0f);
    std::fill(sumSquares.begin(), sumSquares.end(), 0.0f);
}

bool LagCorrelatorSet::updateRange(int firstLag, int endLag, const float* newestFirst, float* fineCorrelations) noexcept
{
    firstLag = std::max(firstLag, 0);
    endLag = std::min(endLag, size());
    if (firstLag >= endLag)
        return true;
    return updateLagRun(firstLag, endLag, newestFirst, sampleCount.data(), sumProducts.data(), sumSquares.data(),
                        fineCorrelations) != 0;
}

bool LagCorrelatorSet::updateOne(int lag, const float* x, float& fineCorrelation) noexcept
{
    const auto i = static_cast<size_t>(lag);
    sumProducts[i] += x[0] * x[lag];
    sumSquares[i] += x[lag] * x[lag];
    if (sampleCount[i] <= lag)
    {
        sampleCount[i] += 1;
        return false;
    }
    sumProducts[i] -= x[lag + 1] * x[2 * lag + 1];
    sumSquares[i] -= x[2 * lag + 1] * x[2 * lag + 1];
    fineCorrelation = (sumProducts[i] - sumSquares[i]) / sumSquares[i];
    sampleCount[i] = std::min(sampleCount[i] + 1, kCountLimit);
    return true;
}

int firstStrictMaximum(const float* values, int count, float& best) noexcept
{
    int found = -1;
    for (int i = 0; i < count; ++i)
    {
        if (values[i] > best)
        {
            best = values[i];
            found = i;
        }
    }
    return found;
}
