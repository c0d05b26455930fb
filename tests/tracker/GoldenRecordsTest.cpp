/*
 * Checks that the tracker's record stream for each fixed case is unchanged, on every kernel path
 * this machine supports. Each case builds a signal, runs a PitchTracker one sample at a time with
 * its bends and legato settings, then compares the record count and a 64-bit hash of the records
 * with stored values. A failure prints the hash in hex and the records, so the expected values can
 * be copied over after a deliberate change.
 */
#include "KernelPathsForTests.h"
#include "TrackerTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>

// Golden record streams: a few short phrases synthesised with exact arithmetic only (no libm, see
// TestSignals.h), run sample by sample. Any change to a single record, its order or its sample fails;
// update the expected values only for a deliberate change of the tracker's behaviour.

namespace
{
// Folds each record's position and its three bytes into a 64-bit FNV-1a hash, so any change to a
// record's value or its order changes the result.
std::uint64_t fingerprint(const std::vector<TimedRecord>& records)
{
    // FNV-1a 64-bit offset basis; the multiplier below is the FNV 64-bit prime.
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](std::uint64_t v) {
        for (int b = 0; b < 8; ++b)
        {
            // Feeds the eight bytes least significant first, so the hash does not depend on the
            // machine's byte order.
            h ^= (v >> (8 * b)) & 0xff;
            h *= 1099511628211ull;
        }
    };
    for (const auto& r : records)
    {
        mix(static_cast<std::uint64_t>(r.position));
        // Packs status, data1 and data2 into one word as 0xSSDDEE; this assumes data1 and data2
        // each fit in a byte.
        mix(static_cast<std::uint64_t>(r.status << 16 | r.data1 << 8 | r.data2));
    }
    return h;
}

struct GoldenCase
{
    const char* name;
    int rate;
    bool bends, legato;
    int fixture;  // 0 plucked phrase, 1 glide, 2 plucked notes apart (the input filters come to rest in between)
    size_t expectedCount;
    std::uint64_t expectedFingerprint;
};

std::vector<float> makeFixture(const GoldenCase& c)
{
    if (c.fixture == 0)
    {
        // Scales periods given for 44100 Hz to the case's rate, truncating: at 48000 Hz, 401
        // becomes 436 (436.4 truncated).
        const double scale = c.rate / 44100.0;
        auto period = [scale](int p) { return static_cast<int>(p * scale); };
        return pluckedPhrase({ { period(401), 0.35 }, { period(300), 0.25 }, { period(200), 0.3 }, { period(168), 0.2 },
                               { period(100), 0.25 }, { period(112), 0.2 }, { period(535), 0.35 } },
                             c.rate, 0.03f);
    }
    if (c.fixture == 2)
    {
        const double scale = c.rate / 44100.0;
        auto period = [scale](int p) { return static_cast<int>(p * scale); };
        return pluckedPhrase({ { period(401), 0.35 }, { period(300), 0.25 }, { period(200), 0.3 }, { period(535), 0.35 } },
                             c.rate, 0.4f);
    }
    // The first two arguments are the sample counts of one cycle of 220 Hz and of 246.94 Hz at the
    // case's rate.
    return parabolicGlide(c.rate / 220.0, c.rate / 246.94, 1.2, c.rate, 0.4);
}
}  // namespace

// Every case on every kernel path this machine runs.
class GoldenRecords : public ::testing::TestWithParam<std::tuple<GoldenCase, KernelPath>>
{
};

TEST_P(GoldenRecords, StreamIsUnchanged)
{
    const GoldenCase& c = std::get<0>(GetParam());
    const auto signal = makeFixture(c);
    PitchTracker tracker(c.rate, std::get<1>(GetParam()));
    tracker.bendsEnabled = c.bends;
    tracker.legatoEnabled = c.legato;
    // Block size 1, so every record's position is the exact sample at which it was written.
    const auto records = runTracker(tracker, signal, 1);
    EXPECT_EQ(records.size(), c.expectedCount) << describe(records);
    // Prints the actual hash in hex, in the form of the table below, so it can be pasted in.
    EXPECT_EQ(fingerprint(records), c.expectedFingerprint) << "0x" << std::hex << fingerprint(records) << std::dec
                                                           << " " << describe(records);
    // Guards against a stored expectation that happens to describe a stream with no note at all.
    ASSERT_FALSE(noteOns(records).empty());
}

// Every golden case is crossed with every supported path, so each path must reproduce the same
// hash.
INSTANTIATE_TEST_SUITE_P(Fixtures, GoldenRecords,
                         ::testing::Combine(
                             ::testing::Values(GoldenCase { "PluckedPlain44100", 44100, false, false, 0, 21, 0xa69e8d15f6ceab1eull },
                                               GoldenCase { "PluckedBendsLegato48000", 48000, true, true, 0, 185, 0x3b8dd0223f0b72c0ull },
                                               GoldenCase { "PluckedLegato44100", 44100, false, true, 0, 62, 0xa638c11b393cf23aull },
                                               GoldenCase { "GlideBends44100", 44100, true, false, 1, 117, 0x8f7ab6df7db60d4full },
                                               GoldenCase { "GlideLegato48000", 48000, false, true, 1, 8, 0x9c0250e7f750ff17ull },
                                               GoldenCase { "ApartPlain44100", 44100, false, false, 2, 12, 0x6fec981e4a6717a4ull },
                                               GoldenCase { "ApartBends48000", 48000, true, false, 2, 121, 0x50da0287de9f826full },
                                               GoldenCase { "ApartLegato48000", 48000, false, true, 2, 15, 0xb649d921c764423bull }),
                             ::testing::ValuesIn(kernelPathsOfThisMachine())),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + kernelPathName(std::get<1>(info.param));
                         });
