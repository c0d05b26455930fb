#include "TrackerTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

// Bends and legato may be switched at any time (the editor writes them straight into the tracker). Whatever
// they are switched to while a note sounds, silence ends the note: a note held without bends and legato,
// or followed with legato only, that then sees bends switched on must not stay on until the next note.
// Only a note followed with bends on all along is kept below the release level, until the input stops.

namespace
{
constexpr int kNoteOn = 0x90, kNoteOff = 0x80;

struct SwitchCase
{
    const char* name;
    bool bendsBefore, legatoBefore;
    bool bendsAfter, legatoAfter;
};

// Every combination: the first four leave the settings as they are.
const SwitchCase kSwitchCases[] = {
    { "NeitherKept", false, false, false, false },
    { "LegatoKept", false, true, false, true },
    { "BendsKept", true, false, true, false },
    { "BothKept", true, true, true, true },
    { "HeldThenBends", false, false, true, false },
    { "HeldThenLegato", false, false, false, true },
    { "HeldThenBoth", false, false, true, true },
    { "LegatoThenBends", false, true, true, false },
    { "LegatoThenBoth", false, true, true, true },
    { "LegatoThenNeither", false, true, false, false },
    { "BendsThenNeither", true, false, false, false },
    { "BendsThenLegato", true, false, false, true },
    { "BendsThenBoth", true, false, true, true },
    { "BothThenNeither", true, true, false, false },
    { "BothThenBends", true, true, true, false },
    { "BothThenLegato", true, true, false, true },
};

class SwitchedSettings : public ::testing::TestWithParam<SwitchCase>
{
};

constexpr double kLoudSeconds = 0.3, kFadeSeconds = 0.023, kQuietLevel = 0.004, kReleaseLevel = 0.01;

// A sine of `note` at 0.3 for 0.3 s that then fades smoothly (so that following it finds no note change)
// to a steady 0.004, below the release level; after 0.7 s in all, 0.3 s of digital silence.
std::vector<float> fadingTone(int note, int rate)
{
    std::vector<float> out(static_cast<size_t>(rate));
    const auto stop = static_cast<size_t>(0.7 * rate);
    double phase = 0.0;
    for (size_t n = 0; n < stop; ++n)
    {
        const double t = static_cast<double>(n) / rate;
        const double fade = t < kLoudSeconds ? 1.0 : std::exp(-(t - kLoudSeconds) / kFadeSeconds);
        out[n] = tovra_test::nextSineSample(phase, noteFrequency(note), std::max(0.3 * fade, kQuietLevel), rate);
    }
    return out;
}

// The first sample of fadingTone whose envelope lies below the release level.
long firstSampleBelowReleaseLevel(int rate)
{
    const double seconds = kLoudSeconds + kFadeSeconds * std::log(0.3 / kReleaseLevel);
    return static_cast<long>(std::ceil(seconds * rate));
}
}  // namespace

TEST_P(SwitchedSettings, SilenceEndsTheSoundingNote)
{
    const SwitchCase c = GetParam();
    const int rate = 44100;
    const int note = 57;
    // A note that fades out and keeps sounding below the release level (the tracker's silence), then stops.
    const auto signal = fadingTone(note, rate);
    const long quietFrom = firstSampleBelowReleaseLevel(rate);
    const long stopsAt = static_cast<long>(signal.size()) - static_cast<long>(0.3 * rate);
    // A note followed with bends on from the start is released by digital silence only; any other by the quiet.
    const bool bendsThroughout = c.bendsBefore && c.bendsAfter;
    const long releaseDeadline = (bendsThroughout ? stopsAt : quietFrom) + static_cast<long>(0.1 * rate);

    for (const int block : { 1, 128 })
    {
        // Switched while the note sounds loud, or with the block in which it falls below the release level.
        for (const long switchAt : { static_cast<long>(0.2 * rate), quietFrom / block * block })
        {
            SCOPED_TRACE("switched at sample " + std::to_string(switchAt) + ", block " + std::to_string(block));
            PitchTracker tracker(rate);
            tracker.bendsEnabled = c.bendsBefore;
            tracker.legatoEnabled = c.legatoBefore;

            std::vector<MidiEventRecord> events(static_cast<size_t>(block * PitchTracker::kMaxEventsPerSample));
            std::vector<TimedRecord> records;
            std::map<int, int> sounding;  // note -> note-ons not yet ended
            long lastNoteOff = -1;
            bool switched = false;
            for (long start = 0; start < static_cast<long>(signal.size()); start += block)
            {
                if (!switched && start >= switchAt)
                {
                    ASSERT_EQ(sounding[note], 1) << describe(records);
                    ASSERT_EQ(tracker.state, c.bendsBefore || c.legatoBefore ? PitchTracker::TrackingBend
                                                                             : PitchTracker::Holding);
                    tracker.bendsEnabled = c.bendsAfter;
                    tracker.legatoEnabled = c.legatoAfter;
                    switched = true;
                }
                const int n = static_cast<int>(std::min<long>(block, static_cast<long>(signal.size()) - start));
                int count = 0;
                tracker.processSamples(n, events.data(), signal.data() + start, count);
                for (int k = 0; k < count; ++k)
                {
                    const MidiEventRecord& e = events[static_cast<size_t>(k)];
                    records.push_back({ start, e.status, e.data1, e.data2 });
                    if (e.status == kNoteOn)
                        ++sounding[e.data1];
                    if (e.status == kNoteOff && sounding[e.data1] > 0)
                    {
                        --sounding[e.data1];
                        lastNoteOff = start;
                    }
                }
            }

            ASSERT_EQ(noteOns(records).size(), 1u) << describe(records);
            EXPECT_EQ(sounding[note], 0) << "the note still sounds " << (signal.size() - stopsAt)
                                         << " samples after the input stopped: " << describe(records);
            EXPECT_GE(lastNoteOff, quietFrom - block) << describe(records);
            EXPECT_LE(lastNoteOff, releaseDeadline) << describe(records);
            EXPECT_EQ(tracker.state, PitchTracker::WaitingForOnset);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllCombinations, SwitchedSettings, ::testing::ValuesIn(kSwitchCases),
                         [](const auto& info) { return std::string(info.param.name); });
