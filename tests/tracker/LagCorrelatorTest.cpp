#include "LagCorrelatorSet.h"
#include "RecentSamples.h"
#include "FloatRingBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
float pseudoRandom(std::uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(static_cast<std::int32_t>(state >> 8) - (1 << 23)) / static_cast<float>(1 << 23);
}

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

// The vectorised update must give the bits of the plain per-lag update, on every lag, every sample,
// through the invalid start, the valid phase and with a range that starts anywhere.
TEST(LagCorrelatorSet, VectorisedUpdateIsBitExact)
{
    const int maxLag = 757;
    for (const auto& [firstLag, endLag] : std::vector<std::pair<int, int>> { { 504, 713 }, { 21, 30 }, { 97, 150 }, { 1, 757 } })
    {
        LagCorrelatorSet fast(maxLag), reference(maxLag);
        std::vector<float> fastOut(maxLag, 0.0f), referenceOut(maxLag, 0.0f);
        RecentSamples recent(8 * maxLag);
        std::uint32_t seed = 7;
        for (int n = 0; n < 3000; ++n)
        {
            // A decaying tone with noise, so the sums cover small and large magnitudes.
            const float v = 0.8f * pseudoRandom(seed) * (n % 1000 < 500 ? 1.0f : 0.01f);
            recent.push(v);
            const bool fastValid = fast.updateRange(firstLag, endLag, recent.newestFirst(), fastOut.data());
            bool referenceValid = true;
            for (int lag = firstLag; lag < endLag; ++lag)
                referenceValid = reference.updateOne(lag, recent.newestFirst(), referenceOut[lag]) && referenceValid;
            ASSERT_EQ(fastValid, referenceValid) << "sample " << n;
            for (int lag = firstLag; lag < endLag; ++lag)
            {
                ASSERT_TRUE(sameBits(fast.sumProducts[lag], reference.sumProducts[lag])) << n << " " << lag;
                ASSERT_TRUE(sameBits(fast.sumSquares[lag], reference.sumSquares[lag])) << n << " " << lag;
                ASSERT_EQ(fast.sampleCount[lag], reference.sampleCount[lag]);
                ASSERT_TRUE(sameBits(fastOut[lag], referenceOut[lag]) || (fastOut[lag] != fastOut[lag] && referenceOut[lag] != referenceOut[lag]))
                    << n << " " << lag;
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
