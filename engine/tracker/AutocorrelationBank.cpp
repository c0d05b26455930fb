#include "AutocorrelationBank.h"

AutocorrelationBank::AutocorrelationBank(int sampleRate)
{
    buildLagTable(sampleRate, lags);
    inputRing = std::make_unique<FloatRingBuffer>(lags[0] + 1);
    for (auto& c : correlations)
        c.store(0.0f, std::memory_order_relaxed);
}

void AutocorrelationBank::accumulate(float sample) noexcept
{
    inputRing->push(sample);
    for (int i = 0; i < kNumLags; ++i)
    {
        const float product = sample * inputRing->valueAt(lags[i]);
        auto& c = correlations[static_cast<size_t>(i)];
        c.store(c.load(std::memory_order_relaxed) + product, std::memory_order_relaxed);
    }
}

void AutocorrelationBank::reset() noexcept
{
    for (auto& c : correlations)
        c.store(0.0f, std::memory_order_relaxed);
    inputRing->clear();
}

void AutocorrelationBank::findBestPeak(float& value, int& index) const noexcept
{
    // One pass of loads first, so a concurrent reader compares a single copy of each value.
    float c[kNumLags];
    for (int i = 0; i < kNumLags; ++i)
        c[i] = correlations[static_cast<size_t>(i)].load(std::memory_order_relaxed);

    value = -1000000.0f;
    index = 0;
    for (int i = 1; i < kNumLags - 1; ++i)
    {
        if (c[i] > 0.0f && c[i] > c[i - 1] && c[i] > c[i + 1] && c[i] > value)
        {
            value = c[i];
            index = i;
        }
    }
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
        const float c = correlationAt(index);
        if (!(c > 0.0f && c > correlationAt(index - 1) && c > correlationAt(index + 1)))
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
