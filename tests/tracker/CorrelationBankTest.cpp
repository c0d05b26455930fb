#include "AutocorrelationBank.h"
#include "FloatRingBuffer.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace
{
void setCorrelations(AutocorrelationBank& bank, const std::vector<std::pair<int, float>>& values)
{
    for (auto& c : bank.correlations)
        c = 0.0f;
    for (const auto& [index, value] : values)
        bank.correlations[index] = value;
}

// The live search (audio thread) and the published one (any thread) must agree once published.
void expectBestPeak(AutocorrelationBank& bank, float expectedValue, int expectedIndex)
{
    float value = 0.0f;
    int index = -1;
    bank.findBestPeakLive(value, index);
    EXPECT_EQ(index, expectedIndex);
    EXPECT_EQ(value, expectedValue);
    bank.publish();
    bank.findBestPeak(value, index);
    EXPECT_EQ(index, expectedIndex);
    EXPECT_EQ(value, expectedValue);
}
}  // namespace

TEST(FloatRingBuffer, ReadsByAgeAcrossTheWrap)
{
    FloatRingBuffer ring(127);
    EXPECT_EQ(ring.writeIndex, 0);
    EXPECT_EQ(ring.newestIndex, 126);
    EXPECT_EQ(ring.valueAt(0), 0.0f);
    for (int v = 1; v <= 130; ++v)
        ring.push(static_cast<float>(v));
    EXPECT_EQ(ring.valueAt(0), 130.0f);
    EXPECT_EQ(ring.valueAt(126), 4.0f);
    EXPECT_EQ(ring.valueAt(5), 125.0f);
    EXPECT_EQ(ring.newestIndex, (ring.writeIndex + 126) % 127);

    FloatRingBuffer young(10);
    young.push(7.0f);
    EXPECT_EQ(young.valueAt(0), 7.0f);
    EXPECT_EQ(young.valueAt(9), 0.0f);  // never written

    ring.clear();
    EXPECT_EQ(ring.writeIndex, 0);
    EXPECT_EQ(ring.newestIndex, 126);
    EXPECT_EQ(ring.valueAt(3), 0.0f);

    FloatRingBuffer degenerate(0);  // taken as one slot
    degenerate.push(2.0f);
    EXPECT_EQ(degenerate.valueAt(0), 2.0f);
}

TEST(AutocorrelationBank, LagsAndRingAt44100)
{
    AutocorrelationBank bank(44100);
    EXPECT_EQ(bank.numLags, 62);
    EXPECT_EQ(bank.lags[0], 713);
    EXPECT_EQ(bank.lags[61], 21);
    EXPECT_EQ(bank.inputRing->size, 714);
}

TEST(AutocorrelationBank, AccumulateSumsRoundedProductsPerLag)
{
    AutocorrelationBank bank(44100);
    std::vector<float> input;
    for (int n = 0; n < 2000; ++n)
        input.push_back(static_cast<float>((n * 7919 % 2001) - 1000) / 1000.0f);
    // The plain step and the combined step with the peak search must add the same products.
    AutocorrelationBank combined(44100);
    for (float x : input)
    {
        bank.accumulate(x);
        float value = 0.0f;
        int index = 0;
        combined.accumulateAndFindBestPeak(x, value, index);
    }
    for (int i = 0; i < 62; ++i)
        EXPECT_EQ(combined.correlations[i], bank.correlations[i]) << "index " << i;
    for (int i : { 0, 5, 33, 61 })
    {
        float expected = 0.0f;
        const int lag = bank.lags[i];
        for (size_t n = 0; n < input.size(); ++n)
        {
            const float delayed = n >= static_cast<size_t>(lag) ? input[n - static_cast<size_t>(lag)] : 0.0f;
            const float product = input[n] * delayed;
            expected += product;
        }
        EXPECT_EQ(bank.correlations[i], expected) << "index " << i;
    }
    bank.reset();
    expectBestPeak(bank, -1000000.0f, 0);
    EXPECT_EQ(bank.inputRing->valueAt(0), 0.0f);
}

TEST(AutocorrelationBank, FindBestPeakTiesAndEnds)
{
    AutocorrelationBank bank(44100);

    setCorrelations(bank, { { 10, 5.0f }, { 20, 5.0f } });
    expectBestPeak(bank, 5.0f, 10);  // equal peaks: the lower index (longer lag) wins

    setCorrelations(bank, { { 0, 9.0f }, { 61, 9.0f }, { 30, 1.0f } });
    expectBestPeak(bank, 1.0f, 30);  // the first and last lag are never chosen

    setCorrelations(bank, { { 0, 9.0f }, { 61, 9.0f } });
    expectBestPeak(bank, -1000000.0f, 0);

    setCorrelations(bank, { { 12, 3.0f }, { 13, 3.0f }, { 40, 7.0f } });  // a plateau is no peak
    for (auto& c : bank.correlations)
        c -= 2.0f;
    expectBestPeak(bank, 5.0f, 40);
    bank.correlations[40] = -0.5f;  // nothing positive left that is a maximum
    expectBestPeak(bank, -1000000.0f, 0);

    // Many peaks: the greatest wins wherever it lies, and a NaN is never a peak.
    for (int i = 0; i < 62; ++i)
        bank.correlations[i] = (i % 2 == 0) ? 0.0f : static_cast<float>(i % 7) + 1.0f;
    bank.correlations[33] = std::numeric_limits<float>::quiet_NaN();
    expectBestPeak(bank, 7.0f, 13);
}

TEST(AutocorrelationBank, HarmonicSupportWalks)
{
    AutocorrelationBank bank(44100);
    int count = 0;
    float sum = 0.0f;

    // From 30 the walk can visit 30, 18, 11, 6 and 2.
    setCorrelations(bank, { { 30, 10.0f }, { 18, 8.0f }, { 11, 4.0f }, { 6, 3.0f }, { 2, 2.5f } });
    bank.harmonicSupport(30, 10.0f, count, sum);
    // 8 > 6 counts, 4 > 4.8 does not, 3 > 4.8 does not, 2.5 does not; all add to the sum.
    EXPECT_EQ(count, 2);
    EXPECT_FLOAT_EQ(sum, 27.5f);

    count = 0;
    sum = 0.0f;
    setCorrelations(bank, { { 30, 10.0f }, { 18, 7.0f }, { 11, 5.0f }, { 6, 4.0f }, { 2, 3.0f } });
    bank.harmonicSupport(30, 10.0f, count, sum);
    EXPECT_EQ(count, 5);

    // From 10 only the peak itself: 10 - 12 falls below 1.
    count = 0;
    sum = 0.0f;
    setCorrelations(bank, { { 10, 4.0f } });
    bank.harmonicSupport(10, 4.0f, count, sum);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(sum, 4.0f);

    // The first position that is no positive local maximum ends the walk.
    count = 0;
    sum = 0.0f;
    setCorrelations(bank, { { 30, 10.0f }, { 11, 9.0f } });
    bank.harmonicSupport(30, 10.0f, count, sum);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(sum, 10.0f);
}
