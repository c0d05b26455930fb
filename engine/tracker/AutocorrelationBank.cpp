#include "AutocorrelationBank.h"

#include "VectorKernels.h"

#include <algorithm>
#include <cmath>

AutocorrelationBank::AutocorrelationBank(int sampleRate)
{
    buildLagTable(sampleRate, lags);
    inputRing = std::make_unique<FloatRingBuffer>(lags[0] + 1);
    for (auto& c : publishedCorrelations)
        c.store(0.0f, std::memory_order_relaxed);
}

void AutocorrelationBank::accumulate(float sample) noexcept
{
    inputRing->push(sample);
    if (pushesSinceReset < inputRing->size)
        ++pushesSinceReset;
    accumulateLagProducts(correlations, lags, kNumLags, inputRing->data.get(), inputRing->newestIndex,
                          inputRing->size, sample);
}

void AutocorrelationBank::accumulateAndFindBestPeak(float sample, float& value, int& index) noexcept
{
    inputRing->push(sample);
    if (pushesSinceReset < inputRing->size)
        ++pushesSinceReset;
    ::accumulateAndFindBestPeak(correlations, lags, kNumLags, inputRing->data.get(), inputRing->newestIndex,
                                inputRing->size, pushesSinceReset, sample, value, index);
}

void AutocorrelationBank::reset() noexcept
{
    std::fill(std::begin(correlations), std::end(correlations), 0.0f);
    inputRing->clear();
    pushesSinceReset = 0;
}

void AutocorrelationBank::publish() noexcept
{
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
    findBestLocalPeak(copy, kNumLags, value, index);
}

void AutocorrelationBank::findBestPeakLive(float& value, int& index) const noexcept
{
    findBestLocalPeak(correlations, kNumLags, value, index);
}

void AutocorrelationBank::harmonicSupport(int index, float peakValue, int& count, float& sum) const noexcept
{
    if (index < 1 || index > kNumLags - 2)
        return;

    static constexpr int steps[] = { 12, 7, 5, 4 };
    float previous = peakValue;
    int nextStep = 0;
    while (index >= 1)
    {
        const float c = correlations[index];
        if (!(c > 0.0f && c > correlations[index - 1] && c > correlations[index + 1]))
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
