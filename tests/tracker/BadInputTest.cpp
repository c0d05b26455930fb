#include "TrackerTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <limits>

// Bad input from upstream: NaN and infinite samples count as silence, and samples far beyond full scale
// may lose the note they carry; either way the next clean note is tracked as a fresh tracker would track
// it, and the readings the editor graphs stay finite.

namespace
{
constexpr int kRate = 44100;
constexpr int kNoteOn = 0x90;
constexpr int kFirstNote = 57, kNextNote = 64;

struct BadInputCase
{
    const char* name;
    float value;
    int count;              // bad samples in a row
    bool insideFirstNote;   // overwrite the middle of the first note, else inserted after it
    bool countsAsSilence;   // records equal those of the same input with zeros in place of the bad samples
};

struct Phrase
{
    std::vector<float> signal;
    size_t nextNoteStart = 0;
};

// The first note (0.3 s), the bad samples, 0.1 s of silence, then the next note (0.4 s) and a release.
Phrase makePhrase(const BadInputCase& c, float badValue)
{
    Phrase p;
    p.signal = sineTone(noteFrequency(kFirstNote), 0.3, 0.3, kRate);
    const std::vector<float> bad(static_cast<size_t>(c.count), badValue);
    if (c.insideFirstNote)
        std::copy(bad.begin(), bad.end(), p.signal.begin() + static_cast<long>(p.signal.size() / 2));
    else
        append(p.signal, bad);
    append(p.signal, silence(0.1, kRate));
    p.nextNoteStart = p.signal.size();
    append(p.signal, sineTone(noteFrequency(kNextNote), 0.3, 0.4, kRate));
    append(p.signal, silence(0.2, kRate));
    return p;
}

// Samples from `from` to the first note-on of `note` at or after it; -1 when there is none.
long noteOnDelay(const std::vector<TimedRecord>& records, size_t from, int note)
{
    for (const auto& r : records)
        if (r.status == kNoteOn && r.data1 == note && r.position >= static_cast<long>(from))
            return r.position - static_cast<long>(from);
    return -1;
}

struct Settings
{
    bool bends, legato;
};

void configure(PitchTracker& tracker, Settings s)
{
    tracker.bendsEnabled = s.bends;
    tracker.legatoEnabled = s.legato;
}

// Runs sample by sample and checks both graph readings after every sample.
std::vector<TimedRecord> runCheckingReadings(PitchTracker& tracker, const std::vector<float>& signal, bool& finite)
{
    std::vector<TimedRecord> out;
    MidiEventRecord events[PitchTracker::kMaxEventsPerSample];
    finite = true;
    for (size_t n = 0; n < signal.size(); ++n)
    {
        int count = 0;
        tracker.processSamples(1, events, &signal[n], count);
        for (int k = 0; k < count; ++k)
            out.push_back({ static_cast<long>(n), events[k].status, events[k].data1, events[k].data2 });
        float peak = 0.0f;
        int index = 0;
        tracker.correlationBank->findBestPeak(peak, index);
        finite = finite && std::isfinite(tracker.getLevelDecibels()) && std::isfinite(peak)
                 && std::isfinite(tracker.bestPeakValue());
    }
    return out;
}
}  // namespace

class BadInput : public ::testing::TestWithParam<BadInputCase>
{
};

TEST_P(BadInput, NextNoteIsTrackedAsByAFreshTrackerAndReadingsStayFinite)
{
    const BadInputCase& c = GetParam();
    const Phrase phrase = makePhrase(c, c.value);
    for (const Settings settings : { Settings { false, false }, Settings { true, true } })
    {
        SCOPED_TRACE(settings.bends ? "bends and legato on" : "bends and legato off");

        // What a fresh tracker needs for the next note, from the start of the silence before it.
        PitchTracker fresh(kRate);
        configure(fresh, settings);
        const std::vector<float> alone(phrase.signal.begin() + static_cast<long>(phrase.nextNoteStart) - kRate / 10,
                                       phrase.signal.end());
        const long freshDelay = noteOnDelay(runTracker(fresh, alone, 1), kRate / 10, kNextNote);
        ASSERT_GE(freshDelay, 0);

        PitchTracker tracker(kRate);
        configure(tracker, settings);
        bool finite = false;
        const auto records = runCheckingReadings(tracker, phrase.signal, finite);
        EXPECT_TRUE(finite);
        const long delay = noteOnDelay(records, phrase.nextNoteStart, kNextNote);
        EXPECT_GE(delay, 0) << describe(records);
        EXPECT_LE(delay, freshDelay) << describe(records);

        if (c.countsAsSilence)
        {
            PitchTracker zeroed(kRate);
            configure(zeroed, settings);
            const Phrase silent = makePhrase(c, 0.0f);
            EXPECT_EQ(runTracker(zeroed, silent.signal, 1), records);
            for (int block : { 128, 1000 })
            {
                PitchTracker blocked(kRate), zeroedBlocked(kRate);
                configure(blocked, settings);
                configure(zeroedBlocked, settings);
                EXPECT_EQ(runTracker(blocked, phrase.signal, block), runTracker(zeroedBlocked, silent.signal, block))
                    << "block " << block;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadInput,
    ::testing::Values(
        BadInputCase { "SingleNaN", std::numeric_limits<float>::quiet_NaN(), 1, false, true },
        BadInputCase { "SinglePlusInfinity", std::numeric_limits<float>::infinity(), 1, false, true },
        BadInputCase { "SingleMinusInfinity", -std::numeric_limits<float>::infinity(), 1, false, true },
        BadInputCase { "SingleNaNMidNote", std::numeric_limits<float>::quiet_NaN(), 1, true, true },
        BadInputCase { "InfinityMidNote", std::numeric_limits<float>::infinity(), 1, true, true },
        BadInputCase { "StretchOfNaN", std::numeric_limits<float>::quiet_NaN(), 4410, false, true },
        BadInputCase { "StretchOfNaNMidNote", std::numeric_limits<float>::quiet_NaN(), 441, true, true },
        BadInputCase { "StretchOfMinusInfinity", -std::numeric_limits<float>::infinity(), 441, false, true },
        BadInputCase { "Single1e30", 1e30f, 1, false, false },
        BadInputCase { "Single1e30MidNote", 1e30f, 1, true, false },
        BadInputCase { "StretchOf1e30", 1e30f, 441, false, false },
        BadInputCase { "StretchOfLargestFloat", FLT_MAX, 441, false, false }),
    [](const auto& info) { return std::string(info.param.name); });
