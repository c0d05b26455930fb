/*
 * Checks the tracker's lag table and conversion helpers against listed numbers: lag lengths per
 * note index at 44100 and 48000, that noteFromLag inverts the table at usual rates, the sizes a
 * PitchTracker derives from its sample rate, and the velocity, pitch-bend and level conversions at
 * their edges.
 */
#include "LagTable.h"
#include "PitchTracker.h"
#include "TrackerConversions.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(LagTable, ListedLagsAt44100And48000)
{
    struct Row { int index, at44100, at48000; };
    // The rows sample the 62 entries; lags shrink as the index rises, and the final loop demands a
    // strictly descending table.
    const Row rows[] = { { 0, 713, 776 }, { 1, 673, 733 }, { 12, 357, 388 }, { 25, 168, 183 },
                         { 34, 100, 109 }, { 60, 22, 24 }, { 61, 21, 23 } };
    int lags44[kLagCount], lags48[kLagCount];
    buildLagTable(44100, lags44);
    buildLagTable(48000, lags48);
    for (const auto& row : rows)
    {
        EXPECT_EQ(lags44[row.index], row.at44100) << "index " << row.index;
        EXPECT_EQ(lags48[row.index], row.at48000) << "index " << row.index;
    }
    for (int i = 1; i < kLagCount; ++i)
        EXPECT_LT(lags44[i], lags44[i - 1]);
}

TEST(LagTable, NoteFromLagMatchesIndexAtUsualRates)
{
    for (int rate : { 32000, 44100, 48000, 88200, 96000, 176400, 192000 })
    {
        int lags[kLagCount];
        buildLagTable(rate, lags);
        // Index i stands for note i + kLowestLagNote, so the round trip must give it back at every
        // listed rate.
        for (int i = 0; i < kLagCount; ++i)
            EXPECT_EQ(noteFromLag(lags[i], rate), i + kLowestLagNote) << "rate " << rate << " index " << i;
    }
    int lags[kLagCount];
    buildLagTable(22050, lags);
    EXPECT_EQ(noteFromLag(lags[58], 22050), 92);  // the shortest lags are too coarse at low rates
}

TEST(TrackerTimings, DerivedValuesAtTwoRates)
{
    struct Row { int rate, maxLag, ring, history, weak, sinceOff, level, window, guard, bend, lag0, lag61; };
    // At 44100 the ring is 8 × maxLag (757 → 6056), the history a tenth of the rate (4410) and
    // samplesSinceNoteOff a quarter (11025); at 48000 the same ratios give 6592, 4800 and 12000.
    const Row rows[] = { { 44100, 757, 6056, 4410, 352, 11025, 661, 1763, 3527, 440, 713, 21 },
                         { 48000, 824, 6592, 4800, 384, 12000, 719, 1919, 3839, 479, 776, 23 } };
    for (const auto& r : rows)
    {
        PitchTracker tracker(r.rate);
        EXPECT_EQ(tracker.maxLag, r.maxLag);
        EXPECT_EQ(tracker.inputRing->size, r.ring);
        EXPECT_EQ(tracker.analysisHistory.capacity, r.history);
        EXPECT_EQ(tracker.timings.minSamplesForWeakNote, r.weak);
        EXPECT_EQ(tracker.samplesSinceNoteOff, r.sinceOff);
        EXPECT_EQ(tracker.timings.levelBlock, r.level);
        EXPECT_EQ(tracker.timings.analysisWindow, r.window);
        EXPECT_EQ(tracker.timings.retriggerGuard, r.guard);
        EXPECT_EQ(tracker.timings.bendInterval, r.bend);
        EXPECT_EQ(tracker.lagTable[0], r.lag0);
        EXPECT_EQ(tracker.lagTable[61], r.lag61);
        // The bank's ring holds the longest lag plus the current sample: 713 + 1 = 714 at 44100.
        EXPECT_EQ(tracker.correlationBank->inputRing->size, r.lag0 + 1);
        EXPECT_EQ(tracker.lagCorrelators.size(), r.maxLag);
        for (int i = 0; i < kLagCount; ++i)
            EXPECT_EQ(tracker.lagTable[i], tracker.correlationBank->lags[i]);
    }
}

TEST(Conversions, VelocityAtItsEdges)
{
    const float floor = -30.2f, span = 15.0f;
    // Just above the floor gives velocity 1, and so does any level below it; the result never
    // reaches 0.
    EXPECT_EQ(velocityFromDecibels(std::nextafter(floor, 0.0f), floor, span), 1);
    EXPECT_EQ(velocityFromDecibels(-40.0f, floor, span), 1);
    // One velocity step per 15/127 dB: 29 steps above the floor.
    EXPECT_EQ(velocityFromDecibels(floor + 29.5f * span / 127.0f, floor, span), 29);
    // 127 from -15.2 dB on, 126 just below.
    EXPECT_EQ(velocityFromDecibels(-15.2f, floor, span), 127);
    EXPECT_EQ(velocityFromDecibels(-15.25f, floor, span), 126);
    // Levels above the top of the span clip to 127, even 1e30.
    EXPECT_EQ(velocityFromDecibels(0.0f, floor, span), 127);
    EXPECT_EQ(velocityFromDecibels(1e30f, floor, span), 127);
}

TEST(Conversions, BendBytes)
{
    struct Row { float bend; int low, high; };
    // The bend maps to a 14-bit value around centre 8192 (0x40, 0x00) with a scale of 8191: 1.0
    // gives 16383 (0x7F, 0x7F), −1.0 gives 1, 0.5 gives 8192 + 4096 = 12288 (high byte 0x60), and
    // ±5 clip to the ends.
    const Row rows[] = { { 1.0f, 0x7F, 0x7F }, { -1.0f, 0x01, 0x00 }, { 0.0f, 0x00, 0x40 },
                         { 0.5f, 0x00, 0x60 },  // 4095.5 rounds away from zero to 4096
                         { 5.0f, 0x7F, 0x7F }, { -5.0f, 0x00, 0x00 } };
    for (const auto& r : rows)
    {
        const auto bytes = bendToMidiBytes(r.bend);
        EXPECT_EQ(bytes.low, r.low) << r.bend;
        EXPECT_EQ(bytes.high, r.high) << r.bend;
    }
}

TEST(Conversions, LevelInDecibels)
{
    // The level is relative to the reference, 20·log10(level/reference): equal gives 0 dB, a tenth
    // gives −20 dB.
    EXPECT_FLOAT_EQ(levelToDecibels(0.23f, 0.23f), 0.0f);
    EXPECT_NEAR(levelToDecibels(0.023f, 0.23f), -20.0f, 1e-5f);
    // Exact equality pins the order: the ratio is taken in float, the logarithm in double, then
    // the result is narrowed to float.
    EXPECT_EQ(levelToDecibels(0.1f, 0.5f), 20.0f * static_cast<float>(std::log10(static_cast<double>(0.1f / 0.5f))));
}

TEST(Conversions, MaxLag)
{
    EXPECT_EQ(maxLagForSampleRate(44100), 757);
    EXPECT_EQ(maxLagForSampleRate(48000), 824);
    EXPECT_EQ(maxLagForSampleRate(96000), 1647);
}
