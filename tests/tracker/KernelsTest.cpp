#include "KernelPathsForTests.h"
#include "LagTable.h"
#include "TrackerKernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

// Every kernel path against the plain loops, bit for bit, and the choice of path.

namespace
{
float pseudoRandom(std::uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(static_cast<std::int32_t>(state >> 8) - (1 << 23)) / static_cast<float>(1 << 23);
}

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof(float)) == 0; }

class Kernels : public ::testing::TestWithParam<KernelPath>
{
protected:
    const TrackerKernels& kernels() const { return trackerKernels(GetParam()); }
};
}  // namespace

TEST_P(Kernels, AreThoseOfTheirPath)
{
    EXPECT_EQ(kernels().path, GetParam());
}

// Blocks of every length from 1 to 16, with the lags of several rates (at 8000 Hz the shortest lags are
// shorter than a block, so a block reads its own samples), starting from sums with ties and NaNs.
TEST_P(Kernels, AccumulateBlockMatchesThePlainLoop)
{
    constexpr int kStride = TrackerKernels::kSumsStride;
    std::uint32_t seed = 11;
    for (int rate : { 8000, 44100, 48000, 96000 })
    {
        int lags[62];
        buildLagTable(rate, lags);
        std::vector<float> history(static_cast<size_t>(lags[0] + 400), 0.0f);
        for (int round = 0; round < 200; ++round)
        {
            for (size_t n = static_cast<size_t>(lags[0] / 2); n < history.size(); ++n)
                history[n] = pseudoRandom(seed) * (round % 7 == 0 ? 1e-20f : 1.0f);
            alignas(64) float sums[62], expected[62];
            for (int i = 0; i < 62; ++i)
                sums[i] = expected[i] = std::floor(pseudoRandom(seed) * 6.0f) / 2.0f;
            if (round % 5 == 0)
                sums[round % 62] = expected[round % 62] = std::numeric_limits<float>::quiet_NaN();
            const int count = 1 + round % TrackerKernels::kMaxBlock;
            const float* h = history.data() + lags[0] + 1 + round % 200;
            alignas(64) float rows[TrackerKernels::kMaxBlock * kStride], expectedRows[TrackerKernels::kMaxBlock * kStride];
            kernels().accumulateBlock(sums, lags, h, count, rows);
            kPlainKernels.accumulateBlock(expected, lags, h, count, expectedRows);
            for (int i = 0; i < 62; ++i)
                ASSERT_TRUE(sameBits(sums[i], expected[i])) << rate << " round " << round << " lag index " << i;
            for (int j = 0; j < count; ++j)
                for (int i = 0; i < kStride; ++i)
                    ASSERT_TRUE(sameBits(rows[j * kStride + i], expectedRows[j * kStride + i]))
                        << rate << " round " << round << " sample " << j << " lag index " << i;
        }
    }
}

TEST_P(Kernels, FindBestLocalPeakMatchesThePlainLoop)
{
    std::uint32_t seed = 13;
    for (int round = 0; round < 5000; ++round)
    {
        // Few distinct values (many ties and plateaus), signed zeros, NaNs, and now and then no peak at all.
        float sums[62];
        for (auto& v : sums)
        {
            const float r = pseudoRandom(seed);
            v = std::floor(r * 6.0f) / 2.0f - (round % 4 == 0 ? 3.0f : 0.0f);
            if (v == 0.0f && r < 0.0f)
                v = -0.0f;
        }
        if (round % 3 == 0)
            sums[round % 62] = std::numeric_limits<float>::quiet_NaN();
        if (round % 7 == 1)
            sums[1 + round % 60] = 9.0f;  // a single greatest value, a peak unless a neighbour is NaN
        float value = 0.0f, expectedValue = 0.0f;
        int index = -1, expectedIndex = -1;
        kPlainKernels.findBestLocalPeak(sums, 0, expectedValue, expectedIndex);
        // Without a hint, with the right one, and with others (the hint only speeds the search).
        for (int hint : { 0, expectedIndex, round % 64 - 1, expectedIndex + 1 })
        {
            kernels().findBestLocalPeak(sums, hint, value, index);
            ASSERT_EQ(index, expectedIndex) << round << " hint " << hint;
            ASSERT_TRUE(sameBits(value, expectedValue)) << round << " hint " << hint;
        }
    }
}

// The quick refusal of the history test may only say "outside" when the ordered value is outside,
// whatever the data: near the range limits, with a wide dynamic range, zeros, NaNs.
TEST_P(Kernels, CorrelationRefusalIsNeverWrong)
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
        if (kernels().correlationSurelyOutside(older.data(), newer.data(), length, -0.1, 0.5))
        {
            ++refused;
            ASSERT_TRUE(reallyOutside) << "round " << round << " r " << r;
        }
    }
    EXPECT_GT(outside, 0);
    EXPECT_LE(refused, outside);
    if (GetParam() != KernelPath::Plain)
    {
        EXPECT_GT(refused, outside / 2);  // the quick form decides most cases
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, Kernels, ::testing::ValuesIn(kernelPathsOfThisMachine()),
                         [](const auto& info) { return std::string(kernelPathName(info.param)); });

TEST(KernelPath, TovraCpuPicksThePathOrFallsBackWithOneLine)
{
    const KernelPath best = bestKernelPath();
    std::string complaint;
    EXPECT_EQ(resolveKernelPath(nullptr, complaint), best);
    EXPECT_TRUE(complaint.empty());
    EXPECT_EQ(resolveKernelPath("", complaint), best);
    EXPECT_TRUE(complaint.empty());
    EXPECT_EQ(resolveKernelPath("plain", complaint), KernelPath::Plain);
    EXPECT_TRUE(complaint.empty());
    for (KernelPath path : { KernelPath::Avx2, KernelPath::Avx512 })
    {
        const KernelPath chosen = resolveKernelPath(kernelPathName(path), complaint);
        EXPECT_EQ(chosen, kernelPathSupported(path) ? path : best);
        EXPECT_EQ(complaint.empty(), kernelPathSupported(path)) << complaint;
    }
    EXPECT_EQ(resolveKernelPath("sse4", complaint), best);
    EXPECT_EQ(complaint, std::string("tovra: TOVRA_CPU=sse4 is not one of plain, avx2, avx512; using ") + kernelPathName(best));
    EXPECT_EQ(complaint.find('\n'), std::string::npos);
    EXPECT_TRUE(kernelPathSupported(KernelPath::Plain));
    EXPECT_TRUE(kernelPathSupported(best));
}
