#include "LagCorrelatorSet.h"
#include "RecentSamples.h"
#include "VectorKernels.h"
#include "FloatRingBuffer.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
using tovra_test::pseudoRandom;

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof(float)) == 0; }
}  // namespace

TEST(RecentSamples, MatchesTheRingBufferByAge)
{
    RecentSamples recent(50);
    FloatRingBuffer ring(50);
    std::uint32_t seed = 1;
    for (int n = 0; n < 1000; ++n)
    {
        const float v = pseudoRandom(seed);
        recent.push(v);
        ring.push(v);
        for (int age = 0; age < 50; ++age)
            ASSERT_EQ(recent.newestFirst()[age], ring.valueAt(age)) << "push " << n << " age " << age;
    }
}

// The vectorised update (alone, and fused with the search for the best lag) must give the bits of the
// plain per-lag update and ascending scan, on every lag and sample, through the invalid start and the
// valid phase, for ranges of any length and start.
TEST(LagCorrelatorSet, VectorisedUpdateIsBitExact)
{
    const int maxLag = 757;
    for (const auto& [firstLag, endLag] : std::vector<std::pair<int, int>> { { 504, 713 }, { 21, 30 }, { 97, 150 }, { 1, 757 }, { 40, 57 } })
    {
        LagCorrelatorSet fused(maxLag), fast(maxLag), reference(maxLag);
        std::vector<float> fusedOut(maxLag, 0.0f), fastOut(maxLag, 0.0f), referenceOut(maxLag, 0.0f);
        RecentSamples recent(8 * maxLag);
        std::uint32_t seed = 7;
        for (int n = 0; n < 3000; ++n)
        {
            // Noise, loud and quiet in turn, so the sums cover small and large magnitudes.
            const float v = 0.8f * pseudoRandom(seed) * (n % 1000 < 500 ? 1.0f : 0.01f);
            recent.push(v);
            float fusedBest = -3.0f;
            int fusedLag = firstLag;
            const bool fusedValid = fused.updateRangeAndFindBest(firstLag, endLag, recent.newestFirst(), fusedOut.data(),
                                                                 fusedBest, fusedLag);
            const bool fastValid = fast.updateRange(firstLag, endLag, recent.newestFirst(), fastOut.data());
            bool referenceValid = true;
            float referenceBest = -3.0f;
            int referenceLag = firstLag;
            for (int lag = firstLag; lag < endLag; ++lag)
            {
                referenceValid = reference.updateOne(lag, recent.newestFirst(), referenceOut[lag]) && referenceValid;
                if (referenceValid && referenceOut[lag] > referenceBest)
                {
                    referenceBest = referenceOut[lag];
                    referenceLag = lag;
                }
            }
            ASSERT_EQ(fastValid, referenceValid) << "sample " << n;
            ASSERT_EQ(fusedValid, referenceValid) << "sample " << n;
            if (referenceValid)
            {
                ASSERT_EQ(fusedLag, referenceLag) << "sample " << n;
                ASSERT_TRUE(sameBits(fusedBest, referenceBest)) << "sample " << n;
            }
            for (int lag = firstLag; lag < endLag; ++lag)
            {
                for (const LagCorrelatorSet* set : { &fast, &fused })
                {
                    ASSERT_TRUE(sameBits(set->sumProducts[lag], reference.sumProducts[lag])) << n << " " << lag;
                    ASSERT_TRUE(sameBits(set->sumSquares[lag], reference.sumSquares[lag])) << n << " " << lag;
                    ASSERT_EQ(set->sampleCount[lag], reference.sampleCount[lag]);
                }
                ASSERT_TRUE(sameBits(fastOut[lag], referenceOut[lag])) << n << " " << lag;
                ASSERT_TRUE(sameBits(fusedOut[lag], referenceOut[lag])) << n << " " << lag;
            }
        }
    }
}

TEST(LagCorrelatorSet, ValidFromTheUpdateAfterItsWindowAndZeroForAPeriodicSignal)
{
    const int lag = 20;
    LagCorrelatorSet set(64);
    RecentSamples recent(512);
    std::vector<float> out(64, 99.0f);
    for (int n = 1; n <= 200; ++n)
    {
        recent.push(static_cast<float>((n % lag) - 9) / 10.0f);  // period 20
        const bool valid = set.updateRange(lag, lag + 1, recent.newestFirst(), out.data());
        EXPECT_EQ(valid, n >= lag + 2) << n;
        if (n > 2 * lag + 2)
        {
            EXPECT_NEAR(out[lag], 0.0f, 1e-4f) << n;
        }
    }
    set.resetAll();
    EXPECT_EQ(set.sampleCount[lag], 0);
    EXPECT_EQ(set.sumSquares[lag], 0.0f);
}

TEST(LagCorrelatorSet, FirstStrictMaximum)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> v = { -4.0f, 0.5f, nan, 0.7f, 0.7f, 0.1f };
    float best = -3.0f;
    EXPECT_EQ(firstStrictMaximum(v.data(), 6, best), 3);
    EXPECT_EQ(best, 0.7f);
    std::vector<float> low = { -4.0f, -3.0f, nan };
    best = -3.0f;
    EXPECT_EQ(firstStrictMaximum(low.data(), 3, best), -1);
    EXPECT_EQ(best, -3.0f);
}

// The vectorised search against the plain ascending scan, on data full of ties, signed zeros and NaNs.
TEST(LagCorrelatorSet, FirstStrictMaximumMatchesTheAscendingScan)
{
    std::uint32_t seed = 3;
    for (int round = 0; round < 2000; ++round)
    {
        const int count = 1 + round % 300;
        std::vector<float> v(static_cast<size_t>(count));
        for (auto& x : v)
        {
            const float r = pseudoRandom(seed);
            x = std::floor(r * 8.0f) / 4.0f;  // few distinct values: many ties
            if (r > 0.97f)
                x = std::numeric_limits<float>::quiet_NaN();
            if (x == 0.0f && r < 0.0f)
                x = -0.0f;
        }
        const float start = round % 3 == 0 ? -3.0f : 0.5f;
        float expectedBest = start;
        const int expected = vector_kernels_reference::firstStrictMaximum(v.data(), count, expectedBest);
        float best = start;
        ASSERT_EQ(firstStrictMaximum(v.data(), count, best), expected) << round;
        ASSERT_TRUE(sameBits(best, expectedBest)) << round;
    }
}

TEST(VectorKernels, MatchThePlainLoops)
{
    std::uint32_t seed = 11;
    std::vector<int> lags(62);
    for (int i = 0; i < 62; ++i)
        lags[static_cast<size_t>(i)] = 713 - 11 * i;
    std::vector<float> ring(714);
    for (int round = 0; round < 500; ++round)
    {
        for (auto& v : ring)
            v = pseudoRandom(seed);
        std::vector<float> sums(62), reference(62);
        for (int i = 0; i < 62; ++i)
            sums[static_cast<size_t>(i)] = reference[static_cast<size_t>(i)] = std::floor(pseudoRandom(seed) * 6.0f) / 2.0f;
        if (round % 5 == 0)
            sums[static_cast<size_t>(round % 62)] = reference[static_cast<size_t>(round % 62)] = std::numeric_limits<float>::quiet_NaN();

        float value = 0.0f, referenceValue = 0.0f;
        int index = -1, referenceIndex = -1;
        findBestLocalPeak(sums.data(), 62, value, index);
        vector_kernels_reference::findBestLocalPeak(reference.data(), 62, referenceValue, referenceIndex);
        ASSERT_EQ(index, referenceIndex) << round;
        ASSERT_TRUE(sameBits(value, referenceValue)) << round;

        const int newest = round % 714;
        const float sample = pseudoRandom(seed);
        // A ring written only `written` times since it was cleared: older ages read 0.
        const int written = (round % 3 == 0) ? 714 : round % 800;
        for (int age = std::min(written, 714); age < 714; ++age)
            ring[static_cast<size_t>((newest - age + 714) % 714)] = 0.0f;
        std::vector<float> fused = sums;
        accumulateLagProducts(sums.data(), lags.data(), 62, ring.data(), newest, 714, sample);
        vector_kernels_reference::accumulateLagProducts(reference.data(), lags.data(), 62, ring.data(), newest, 714, sample);
        accumulateAndFindBestPeak(fused.data(), lags.data(), 62, ring.data(), newest, 714, written, sample, value, index);
        vector_kernels_reference::findBestLocalPeak(reference.data(), 62, referenceValue, referenceIndex);
        ASSERT_EQ(index, referenceIndex) << round;
        ASSERT_TRUE(sameBits(value, referenceValue)) << round;
        for (int i = 0; i < 62; ++i)
        {
            const float expected = reference[static_cast<size_t>(i)];
            ASSERT_TRUE(sameBits(sums[static_cast<size_t>(i)], expected) || expected != expected) << round << " " << i;
            ASSERT_TRUE(sameBits(fused[static_cast<size_t>(i)], expected) || expected != expected) << round << " " << i;
        }
    }
}

// The quick refusal of the history test may only say "outside" when the ordered value is outside,
// whatever the data: near the range limits, with a wide dynamic range, zeros, NaNs.
TEST(VectorKernels, CorrelationRefusalIsNeverWrong)
{
    std::uint32_t seed = 5;
    int refused = 0, outside = 0;
    for (int round = 0; round < 20000; ++round)
    {
        const int length = 1 + round % 700;
        std::vector<float> older(static_cast<size_t>(length)), newer(static_cast<size_t>(length));
        // The newer half is the older one scaled and disturbed, so r sweeps across the limits -0.1 and 0.5.
        const float scale = 0.85f + 0.7f * (pseudoRandom(seed) + 1.0f) * 0.5f;
        const float noise = (round % 4 == 0) ? 1e-3f : (round % 4 == 1 ? 0.3f : 0.0f);
        for (int k = 0; k < length; ++k)
        {
            const float magnitude = (round % 5 == 0) ? std::ldexp(1.0f, static_cast<int>(pseudoRandom(seed) * 40.0f)) : 1.0f;
            newer[static_cast<size_t>(k)] = pseudoRandom(seed) * magnitude;
            older[static_cast<size_t>(k)] = newer[static_cast<size_t>(k)] * scale + noise * pseudoRandom(seed);
        }
        if (round % 97 == 0)
            std::fill(newer.begin(), newer.end(), 0.0f);
        if (round % 89 == 0)
            newer[0] = std::numeric_limits<float>::quiet_NaN();

        float products = 0.0f, energy = 0.0f;
        for (int k = 0; k < length; ++k)
        {
            products += older[static_cast<size_t>(k)] * newer[static_cast<size_t>(k)];
            energy += newer[static_cast<size_t>(k)] * newer[static_cast<size_t>(k)];
        }
        const float r = (products - energy) / energy;
        const bool reallyOutside = !(r > -0.1 && r < 0.5);
        outside += reallyOutside;
        if (correlationSurelyOutside(older.data(), newer.data(), length, -0.1, 0.5))
        {
            ++refused;
            ASSERT_TRUE(reallyOutside) << "round " << round << " r " << r;
        }
    }
    EXPECT_GT(outside, 0);
    EXPECT_LE(refused, outside);
}
