#include "AutocorrelationBank.h"

#include <algorithm>
#include <cmath>

AutocorrelationBank::AutocorrelationBank(int sampleRate, KernelPath path) : kernels(&trackerKernels(path))
{
    buildLagTable(sampleRate, lags);
    inputRing = std::make_unique<BankHistory>(lags[0] + 1);
    for (auto& c : publishedCorrelations)
        c.store(0.0f, std::memory_order_relaxed);
}

void AutocorrelationBank::accumulate(float sample) noexcept
{
    alignas(64) float sumsAfter[kSumsStride];
    accumulateBlock(&sample, 1, sumsAfter);
}

void AutocorrelationBank::accumulateAndFindBestPeak(float sample, float& value, int& index) noexcept
{
    accumulate(sample);
    findBestPeakLive(value, index);
}

void AutocorrelationBank::accumulateBlock(const float* samples, int count, float* sumsAfter) noexcept
{
    const float* h = inputRing->append(samples, count);
    kernels->accumulateBlock(correlations, lags, h, count, sumsAfter);
    changedSincePublished = true;
}

void AutocorrelationBank::reset() noexcept
{
    std::fill(std::begin(correlations), std::end(correlations), 0.0f);
    inputRing->clear();
    changedSincePublished = true;
}

void AutocorrelationBank::publish() noexcept
{
    changedSincePublished = false;
    // Samples far beyond full scale can overflow a sum until the next reset; the graph reads such a sum
    // as 0 instead of an infinity or NaN (the tracker's own search keeps the live sums).
    for (int i = 0; i < kNumLags; ++i)
    {
        const float c = correlations[i];
        publishedCorrelations[static_cast<size_t>(i)].store(std::isfinite(c) ? c : 0.0f, std::memory_order_relaxed);
    }
}

void AutocorrelationBank::findBestPeak(float& value, int& index) const noexcept
{
    float copy[kNumLags];
    for (int i = 0; i < kNumLags; ++i)
        copy[i] = publishedCorrelations[static_cast<size_t>(i)].load(std::memory_order_relaxed);
    findBestPeakIn(copy, 0, value, index);
}
