/*
 * Tests the sample stores and lag correlators the tracker builds on. FollowHistory views are
 * checked against RecentSamples, which is checked against FloatRingBuffer. Every kernel path's
 * fused update-and-search and its batched follow are checked, bit for bit, against a plain per-lag
 * reference. The validity rule of a single lag and the tie and NaN rules of firstStrictMaximum are
 * also checked.
 */
#include "FloatRingBuffer.h"
#include "FollowHistory.h"
#include "KernelPathsForTests.h"
#include "LagCorrelatorSet.h"
#include "RecentSamples.h"
#include "TestSignals.h"
#include "TrackerKernels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
using tovra_test::pseudoRandom;

// Compares bit patterns, so NaNs of equal bits count as equal and 0.0 and -0.0 count as different.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof(float)) == 0; }
}  // namespace

// Every view of the follow history reads, by age, what the newest-first samples hold: the value and, through
// the halves, the value 2L + 1 back; through moves and from an assigned start.
TEST(FollowHistory, ViewsMatchTheRecentSamples)
{
    // The samples store holds eight windows, so it always covers whatever the history's views
    // read.
    const int window = 40;
    RecentSamples recent(8 * window);
    FollowHistory history(window);
    std::uint32_t seed = 3;
    for (int n = 0; n < 30; ++n)
        recent.push(pseudoRandom(seed));
    // Starts the history from 30 existing samples, fewer than a window, and then follows it one
    // push at a time.
    history.assign(recent.newestFirst(), window, recent.pushCount());
    for (int n = 0; n < 1000; ++n)
    {
        if (n > 0)
        {
            recent.push(pseudoRandom(seed));
            // The history must be pushed the same newest sample and push count after every push to
            // the samples, or it falls out of sync.
            history.push(recent.newestFirst()[0], recent.pushCount());
        }
        ASSERT_TRUE(history.syncedTo(recent.pushCount()));
        for (int age = 0; age < 4; ++age)
        {
            const FollowView view = history.viewAt(age);
            const float* x = recent.newestFirst() + age;
            // Per the assertions below, halves[p][i] holds values[2i + p]. For example, with
            // newest 5, parity is 0 and half is 3, so halves[0][3 + lag] is values[6 + 2 lag], the
            // sample 2 lag + 1 older than the newest.
            const int parity = (view.newest + 1) & 1, half = (view.newest + 1) >> 1;
            for (int k = 0; age + k < window; ++k)
                ASSERT_TRUE(sameBits(view.values[view.newest + k], x[k])) << n << " " << age << " " << k;
            for (int lag = 0; age + 2 * lag + 1 < window; ++lag)
                ASSERT_TRUE(sameBits(view.halves[parity][half + lag], x[2 * lag + 1])) << n << " " << age << " " << lag;
        }
    }
    recent.push(0.5f);
    // Pushing to the samples alone leaves the history behind its count, which syncedTo must
    // report.
    EXPECT_FALSE(history.syncedTo(recent.pushCount()));
}

TEST(RecentSamples, MatchesTheRingBufferByAge)
{
    // Both hold 50 samples; 1000 pushes wrap them many times, and every age is compared after each
    // push.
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

// Each path's update fused with the search for the best lag must give the bits of the plain per-lag update
// and ascending scan, on every lag and sample, through the invalid start and the valid phase, for ranges of
// any length and start; also on input that makes every output equal (DC: ties) or undefined (silence: 0 / 0).
class LagCorrelatorPaths : public ::testing::TestWithParam<KernelPath>
{
};

TEST_P(LagCorrelatorPaths, FusedUpdateAndSearchIsBitExact)
{
    const int maxLag = 757;
    // Ranges of different lengths and starts, including the full span 1 to 757 and short spans of
    // 9 and 17 lags.
    for (const auto& [firstLag, endLag] : std::vector<std::pair<int, int>> { { 504, 713 }, { 21, 30 }, { 97, 150 }, { 1, 757 }, { 40, 57 } })
    {
        // Three independent sets fed the same input: the path under test fused with the search,
        // the plain range update, and the plain per-lag update with the scan done here.
        LagCorrelatorSet fused(maxLag, GetParam()), plain(maxLag, KernelPath::Plain), reference(maxLag, KernelPath::Plain);
        std::vector<float> fusedOut(maxLag, 0.0f), plainOut(maxLag, 0.0f), referenceOut(maxLag, 0.0f);
        RecentSamples recent(8 * maxLag);
        std::uint32_t seed = 7;
        for (int n = 0; n < 4000; ++n)
        {
            // Noise, loud and quiet in turn, so the sums cover small and large magnitudes; then DC and silence.
            const int phase = n % 2000;
            // In each 2000 samples: 500 loud noise, 500 quiet noise, 500 of DC at 0.25, then 500
            // of silence.
            const float v = phase < 500 ? 0.8f * pseudoRandom(seed)
                          : phase < 1000 ? 0.008f * pseudoRandom(seed)
                          : phase < 1500 ? 0.25f : 0.0f;
            recent.push(v);
            // -3 and firstLag are what the search leaves when no valid lag beats them.
            float fusedBest = -3.0f;
            int fusedLag = firstLag;
            const bool fusedValid = fused.updateRangeAndFindBest(firstLag, endLag, recent.newestFirst(), fusedOut.data(),
                                                                 fusedBest, fusedLag);
            const bool plainValid = plain.updateRange(firstLag, endLag, recent.newestFirst(), plainOut.data());
            bool referenceValid = true;
            float referenceBest = -3.0f;
            int referenceLag = firstLag;
            for (int lag = firstLag; lag < endLag; ++lag)
            {
                // updateOne stands left of && so that every lag is updated even after one is found
                // invalid. Once any lag is invalid, no later lag can become the best.
                referenceValid = reference.updateOne(lag, recent.newestFirst(), referenceOut[lag]) && referenceValid;
                // Strictly greater, so of equal values the lowest lag wins.
                if (referenceValid && referenceOut[lag] > referenceBest)
                {
                    referenceBest = referenceOut[lag];
                    referenceLag = lag;
                }
            }
            ASSERT_EQ(plainValid, referenceValid) << "sample " << n;
            ASSERT_EQ(fusedValid, referenceValid) << "sample " << n;
            // Best lag and value are compared only when the range is valid; on an invalid range
            // they are left unspecified.
            if (referenceValid)
            {
                ASSERT_EQ(fusedLag, referenceLag) << "sample " << n;
                ASSERT_TRUE(sameBits(fusedBest, referenceBest)) << "sample " << n;
            }
            for (int lag = firstLag; lag < endLag; ++lag)
            {
                for (const LagCorrelatorSet* set : { &plain, &fused })
                {
                    // The running sums and sample counts must match too, not only the outputs, so
                    // a divergence is caught where it starts.
                    ASSERT_TRUE(sameBits(set->sumProducts[lag], reference.sumProducts[lag])) << n << " " << lag;
                    ASSERT_TRUE(sameBits(set->sumSquares[lag], reference.sumSquares[lag])) << n << " " << lag;
                    ASSERT_EQ(set->sampleCount[lag], reference.sampleCount[lag]);
                }
                ASSERT_TRUE(sameBits(plainOut[lag], referenceOut[lag])) << n << " " << lag;
                ASSERT_TRUE(sameBits(fusedOut[lag], referenceOut[lag])) << n << " " << lag;
            }
        }
    }
}

// The batched search (every lag valid) against the per-sample update and ascending scan: the same sums and,
// for every sample of the batch, the same best lag and value, for batches of 1 to kMaxFollow samples.
TEST_P(LagCorrelatorPaths, BatchedSearchIsBitExact)
{
    const int maxLag = 757;
    for (const auto& [firstLag, endLag] : std::vector<std::pair<int, int>> { { 504, 713 }, { 21, 30 }, { 97, 150 }, { 1, 300 }, { 40, 57 } })
    {
        LagCorrelatorSet batched(maxLag, GetParam()), reference(maxLag, KernelPath::Plain);
        std::vector<float> batchedOut(maxLag, 0.0f), referenceOut(maxLag, 0.0f);
        RecentSamples recent(8 * maxLag);
        // Longer than twice the largest lag; viewAt(0) is what followBlock reads.
        FollowHistory history(2 * maxLag + 64);
        std::uint32_t seed = 9;
        auto nextSample = [&](int n) {
            const int phase = n % 3000;
            return phase < 1000 ? 0.8f * pseudoRandom(seed) : phase < 1500 ? 0.008f * pseudoRandom(seed) : phase < 2200 ? -0.25f : 0.0f;
        };
        int n = 0;
        // Until every lag is valid, one sample at a time.
        for (; n < 2 * endLag + 2; ++n)
        {
            recent.push(nextSample(n));
            float best = -3.0f;
            int bestLag = firstLag;
            batched.updateRangeAndFindBest(firstLag, endLag, recent.newestFirst(), batchedOut.data(), best, bestLag);
            reference.updateRange(firstLag, endLag, recent.newestFirst(), referenceOut.data());
        }
        ASSERT_TRUE(batched.allValid(firstLag, endLag));
        for (int round = 0; n < 6000; ++round)
        {
            // Batch lengths cycle through 1 to kMaxFollow.
            const int count = 1 + round % TrackerKernels::kMaxFollow;
            float expectedBest[TrackerKernels::kMaxFollow];
            int expectedLag[TrackerKernels::kMaxFollow];
            // The history is assigned anew now and then and otherwise follows each push.
            if (round % 50 == 0)
                history.assign(recent.newestFirst(), history.size(), recent.pushCount());
            for (int j = 0; j < count; ++j)
            {
                recent.push(nextSample(n++));
                history.push(recent.newestFirst()[0], recent.pushCount());
                ASSERT_TRUE(reference.updateRange(firstLag, endLag, recent.newestFirst(), referenceOut.data()));
                expectedBest[j] = -3.0f;
                // firstStrictMaximum returns -1 when nothing exceeds the starting -3. The fallback
                // lag firstLag then matches the start given to followBlock.
                const int offset = firstStrictMaximum(referenceOut.data() + firstLag, endLag - firstLag, expectedBest[j]);
                expectedLag[j] = offset >= 0 ? firstLag + offset : firstLag;
            }
            float best[TrackerKernels::kMaxFollow];
            int bestLag[TrackerKernels::kMaxFollow];
            // Called after the count pushes. It must advance the sums through all count samples
            // and give, for each one, the best lag and value the per-sample scan found.
            batched.followBlock(firstLag, endLag, history.viewAt(0), count, -3.0f, firstLag, best, bestLag);
            for (int j = 0; j < count; ++j)
            {
                ASSERT_EQ(bestLag[j], expectedLag[j]) << "sample " << n << " of batch " << j;
                ASSERT_TRUE(sameBits(best[j], expectedBest[j])) << "sample " << n << " of batch " << j;
            }
            for (int lag = firstLag; lag < endLag; ++lag)
            {
                ASSERT_TRUE(sameBits(batched.sumProducts[lag], reference.sumProducts[lag])) << n << " " << lag;
                ASSERT_TRUE(sameBits(batched.sumSquares[lag], reference.sumSquares[lag])) << n << " " << lag;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, LagCorrelatorPaths, ::testing::ValuesIn(kernelPathsOfThisMachine()),
                         [](const auto& info) { return std::string(kernelPathName(info.param)); });

TEST(LagCorrelatorSet, ValidFromTheUpdateAfterItsWindowAndZeroForAPeriodicSignal)
{
    const int lag = 20;
    LagCorrelatorSet set(64, KernelPath::Plain);
    RecentSamples recent(512);
    std::vector<float> out(64, 99.0f);
    for (int n = 1; n <= 200; ++n)
    {
        // Values step from -0.9 to 1.0 and repeat every 20 samples, so the signal at lag 20
        // repeats itself exactly.
        recent.push(static_cast<float>((n % lag) - 9) / 10.0f);  // period 20
        const bool valid = set.updateRange(lag, lag + 1, recent.newestFirst(), out.data());
        // A single lag becomes valid from the update after it has seen lag + 1 samples, that is
        // from the 22nd update here.
        EXPECT_EQ(valid, n >= lag + 2) << n;
        if (n > 2 * lag + 2)
        {
            // Checked only after 2 lag + 2 samples, once the window holds only periodic input; the
            // output then comes within 1e-4 of zero.
            EXPECT_NEAR(out[lag], 0.0f, 1e-4f) << n;
        }
    }
    // resetAll must clear the count and the sums, so the lag starts invalid again.
    set.resetAll();
    EXPECT_EQ(set.sampleCount[lag], 0);
    EXPECT_EQ(set.sumSquares[lag], 0.0f);
}

TEST(LagCorrelatorSet, FirstStrictMaximum)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> v = { -4.0f, 0.5f, nan, 0.7f, 0.7f, 0.1f };
    float best = -3.0f;
    // The NaN at index 2 never compares greater, and the tie 0.7, 0.7 keeps the first one, so the
    // result is index 3.
    EXPECT_EQ(firstStrictMaximum(v.data(), 6, best), 3);
    EXPECT_EQ(best, 0.7f);
    std::vector<float> low = { -4.0f, -3.0f, nan };
    best = -3.0f;
    // Nothing is strictly above the starting -3, not even the -3 itself, so the result is -1 and
    // best is left unchanged.
    EXPECT_EQ(firstStrictMaximum(low.data(), 3, best), -1);
    EXPECT_EQ(best, -3.0f);
}
