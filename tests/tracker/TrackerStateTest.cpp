/*
 * Checks a PitchTracker's states and the status/data records it writes by feeding it synthetic
 * tones, glides and silence, either one sample at a time or in blocks. Most tests go through
 * runTracker, which stamps each record with its block's first sample, so a block size of 1 gives
 * exact sample positions. feedUntil stops as soon as a chosen record appears, which lets a second
 * signal continue on the same tracker from that point. The tests read and set the tracker's public
 * members directly: state, thresholds, timings, counters and the correlation bank. They rely on
 * the state values WaitingForOnset, Analysing, Holding and TrackingBend.
 */
#include "AllocationCounter.h"
#include "TrackerTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <thread>

namespace
{
// MIDI status bytes for channel 1: note-on, note-off and pitch bend.
constexpr int kNoteOn = 0x90, kNoteOff = 0x80, kBend = 0xE0;

// Feeds samples one at a time until the tracker writes a record matching `status` (and note, when >= 0).
long feedUntil(PitchTracker& tracker, const std::vector<float>& signal, int status, int note,
               std::vector<TimedRecord>& records, long offset)
{
    // Each call processes a single sample, so one sample's maximum number of events is enough
    // room.
    MidiEventRecord events[PitchTracker::kMaxEventsPerSample];
    for (size_t n = 0; n < signal.size(); ++n)
    {
        // count is reset before every call, because processSamples reports the number written in
        // that call alone.
        int count = 0;
        tracker.processSamples(1, events, &signal[n], count);
        bool found = false;
        for (int k = 0; k < count; ++k)
        {
            // Positions are offset plus index, so successive calls share one timeline. Every
            // record of the matching sample is kept before returning, not just the match.
            records.push_back({ offset + static_cast<long>(n), events[k].status, events[k].data1, events[k].data2 });
            // A note below zero matches any note. A status of -1 matches nothing, so the whole
            // signal is fed.
            found = found || (events[k].status == status && (note < 0 || events[k].data1 == note));
        }
        if (found)
            return offset + static_cast<long>(n);
    }
    // -1 means the signal ended without a match; callers assert that the result is at least 0.
    return -1;
}
}  // namespace

// ---------------------------------------------------------------------------------------------------
// Sine tones give their note, the same records whatever the block size, and a release in silence.

struct ToneCase
{
    int rate;
    int note;
};

class SineTone : public ::testing::TestWithParam<ToneCase>
{
};

TEST_P(SineTone, GivesItsNoteWithTheSameRecordsForEveryBlockSize)
{
    const auto [rate, note] = GetParam();
    // The tone runs from 0.05 s to 0.45 s, so the release check below is measured against the end
    // of the tone.
    auto signal = silence(0.05, rate);
    append(signal, sineTone(noteFrequency(note), 0.3, 0.4, rate));
    append(signal, silence(0.2, rate));

    PitchTracker exact(rate);
    const auto reference = runTracker(exact, signal, 1);
    ASSERT_EQ(reference.size(), 3u) << describe(reference);
    // A note-off for note 0 comes before the first note-on. Its position is copied from the record
    // itself, so only its content is checked.
    EXPECT_EQ(reference[0], (TimedRecord { reference[0].position, kNoteOff, 0, 100 }));
    EXPECT_EQ(reference[1].status, kNoteOn);
    EXPECT_EQ(reference[1].data1, note);
    EXPECT_GE(reference[1].data2, 1);
    EXPECT_LE(reference[1].data2, 127);
    EXPECT_EQ(reference[2], (TimedRecord { reference[2].position, kNoteOff, note, 100 }));
    EXPECT_GT(reference[2].position, static_cast<long>(0.45 * rate));  // released in the silence

    // Seven divides neither the signal length nor the other block sizes, and 4096 spans several of
    // the tracker's internal blocks.
    for (int block : { 7, 64, 128, 512, 4096 })
    {
        PitchTracker tracker(rate);
        const auto records = runTracker(tracker, signal, block);
        // Equal counts show that the block size changes none of the tracker's decisions.
        ASSERT_EQ(records.size(), reference.size()) << "block " << block;
        for (size_t k = 0; k < records.size(); ++k)
        {
            TimedRecord expected = reference[k];
            // runTracker stamps each record with its block's start, so the exact position is
            // rounded down to a multiple of the block size. For example, a record at 19000 with
            // blocks of 512 is expected at 37 × 512 = 18944.
            expected.position = expected.position / block * block;
            EXPECT_EQ(records[k], expected) << "block " << block << " record " << k;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(NotesAndRates, SineTone,
                         ::testing::Values(ToneCase { 44100, 40 }, ToneCase { 44100, 45 }, ToneCase { 44100, 57 },
                                           ToneCase { 44100, 64 }, ToneCase { 44100, 76 }, ToneCase { 44100, 93 },
                                           ToneCase { 48000, 38 }, ToneCase { 48000, 52 }, ToneCase { 48000, 69 },
                                           ToneCase { 48000, 84 }),
                         [](const auto& info) {
                             // Names each case as, for example, "44100Hz_note40".
                             return std::to_string(info.param.rate) + "Hz_note" + std::to_string(info.param.note);
                         });

// ---------------------------------------------------------------------------------------------------
// Nothing happens below the onset threshold or below the level floor.

TEST(PitchTrackerStates, SilenceAndQuietInputWriteNothing)
{
    // One tracker runs both signals, so the quiet sine also starts from whatever state the second
    // of silence left.
    PitchTracker tracker(44100);
    EXPECT_TRUE(runTracker(tracker, silence(1.0, 44100), 128).empty());
    // The peak of 0.0009 stays below the 0.001 that an onset sample must exceed, so the tracker
    // stays in WaitingForOnset.
    EXPECT_TRUE(runTracker(tracker, sineTone(220.0, 0.0009, 1.0, 44100), 128).empty());
    EXPECT_EQ(tracker.state, PitchTracker::WaitingForOnset);

    // count starts at 5 to show that a call with zero samples still sets it to 0, even with no
    // input buffer.
    int count = 5;
    MidiEventRecord events[4];
    tracker.processSamples(0, events, nullptr, count);
    EXPECT_EQ(count, 0);
}

TEST(PitchTrackerStates, LevelAtTheFloorStartsNoNoteAndReferenceLevelMovesTheFloor)
{
    // Mean magnitude of a 0.0105 sine is about 0.0067, which is -30.7 dB below 0.23; its peak stays above
    // the release threshold of 0.01, so a note, once started, is held.
    const auto quiet = sineTone(noteFrequency(57), 0.0105, 0.3, 44100);
    PitchTracker tracker(44100);
    EXPECT_TRUE(noteOns(runTracker(tracker, quiet, 128)).empty());

    PitchTracker sensitive(44100);
    // Against a reference of 0.01, the same mean of about 0.0067 is only about −3.5 dB (20·log10
    // 0.67), which is above the floor.
    sensitive.referenceLevel = 0.01f;
    const auto ons = noteOns(runTracker(sensitive, quiet, 128));
    ASSERT_EQ(ons.size(), 1u);
    EXPECT_EQ(ons[0].data1, 57);
}

TEST(PitchTrackerStates, WeakCandidatesNeedTheConfidenceThreshold)
{
    // A pure low sine has no sub-harmonic positions inside the bank: its support count is 1, so it needs
    // a harmonic sum above the threshold.
    const auto tone = sineTone(noteFrequency(40), 0.05, 0.3, 44100);
    PitchTracker strict(44100);
    // At 5.0 the weak candidate never qualifies, so no note starts.
    strict.confidenceThreshold = 5.0f;
    EXPECT_TRUE(noteOns(runTracker(strict, tone, 128)).empty());

    PitchTracker lenient(44100);
    lenient.confidenceThreshold = 0.01f;
    // Block size 1 makes the position the exact sample, so it can be compared with the 352-sample
    // minimum.
    const auto ons = noteOns(runTracker(lenient, tone, 1));
    ASSERT_EQ(ons.size(), 1u);
    EXPECT_EQ(ons[0].data1, 40);
    EXPECT_GT(ons[0].position, 352);  // never before minSamplesForWeakNote
}

// ---------------------------------------------------------------------------------------------------
// The analysis window

TEST(PitchTrackerStates, AnalysisWindowEndsOnThe1764thSampleAfterTheOnset)
{
    const auto tone = sineTone(noteFrequency(64), 0.3, 0.2, 44100);
    PitchTracker tracker(44100);
    MidiEventRecord events[4];
    long onset = -1;
    for (size_t n = 0; n < tone.size(); ++n)
    {
        int count = 0;
        // The state is captured before the call so the exact sample of each transition can be
        // caught.
        const int before = tracker.state;
        tracker.processSamples(1, events, &tone[n], count);
        if (before == PitchTracker::WaitingForOnset && tracker.state == PitchTracker::Analysing)
        {
            onset = static_cast<long>(n);
            EXPECT_GT(std::fabs(tone[n]), 0.001f);
            // At the onset the block peak reads 1.0 before any level block has completed.
            EXPECT_EQ(tracker.blockPeak, 1.0f);
            EXPECT_EQ(tracker.getLevelDecibels(), -60.0f);  // fewer than two samples counted
        }
        // 1764 samples is 40 ms at 44100 Hz. The state must still be Analysing one sample earlier.
        if (onset >= 0 && static_cast<long>(n) == onset + 1763)
        {
            EXPECT_EQ(tracker.state, PitchTracker::Analysing);
        }
        if (onset >= 0 && static_cast<long>(n) == onset + 1764)
        {
            EXPECT_EQ(tracker.state, PitchTracker::Holding);
            break;
        }
        // A level block here is 661 samples: 0.015 × 44100 = 661.5, truncated.
        if (onset >= 0 && static_cast<long>(n) < onset + 661)
        {
            EXPECT_EQ(tracker.blockPeak, 1.0f);  // quiet until the first level block is complete
        }
        if (onset >= 0 && static_cast<long>(n) == onset + 661)
        {
            // Once the first block is complete, the peak reflects the tone's 0.3 amplitude.
            EXPECT_LT(tracker.blockPeak, 0.31f);
        }
    }
    ASSERT_GE(onset, 0);
    // previousNoteIndex counts notes from kLowestLagNote.
    EXPECT_EQ(tracker.previousNoteIndex, 64 - kLowestLagNote);
}

TEST(PitchTrackerStates, SecondOnsetRestartsTheAnalysisAndKeepsTheNote)
{
    const int rate = 44100;
    // 20 ms at 0.02 amplitude, then the same pitch at 0.08. jump is the first sample of the louder
    // part.
    auto signal = sineTone(noteFrequency(81), 0.02, 0.02, rate);
    auto louder = sineTone(noteFrequency(81), 0.08, 0.3, rate);
    const size_t jump = signal.size();
    append(signal, louder);

    PitchTracker tracker(rate);
    const auto records = runTracker(tracker, signal, 1);
    ASSERT_GE(records.size(), 4u) << describe(records);
    EXPECT_EQ(records[0].status, kNoteOff);
    EXPECT_EQ(records[1].status, kNoteOn);
    EXPECT_LT(records[1].position, static_cast<long>(jump));
    // After the restart the same note is found again and re-sent louder; nothing marks the restart itself.
    EXPECT_EQ(records[2], (TimedRecord { records[2].position, kNoteOff, 81, 100 }));
    EXPECT_EQ(records[3].status, kNoteOn);
    EXPECT_EQ(records[3].data1, 81);
    // The louder restart yields a higher velocity than the first note-on.
    EXPECT_GT(records[3].data2, records[1].data2);
    EXPECT_GT(records[2].position, static_cast<long>(jump));
}

// ---------------------------------------------------------------------------------------------------
// Holding: re-attack and release

TEST(PitchTrackerStates, ReattackWritesBendResetAndNoteOffThenTheNewNote)
{
    const int rate = 44100;
    auto signal = sineTone(noteFrequency(57), 0.1, 0.3, rate);
    // The pitch changes and the level rises fivefold at the same moment, which is what makes it a
    // re-attack while the note is held.
    append(signal, sineTone(noteFrequency(64), 0.5, 0.3, rate));
    PitchTracker tracker(rate);
    const auto records = runTracker(tracker, signal, 1);
    ASSERT_EQ(records.size(), 6u) << describe(records);
    EXPECT_EQ(records[1].data1, 57);
    // 0x00 and 0x40 give the centre bend value 8192 (0 + 128 × 64).
    EXPECT_EQ(records[2], (TimedRecord { records[2].position, kBend, 0x00, 0x40 }));
    // The note-off shares the bend reset's position.
    EXPECT_EQ(records[3], (TimedRecord { records[2].position, kNoteOff, 57, 100 }));
    EXPECT_EQ(records[4], (TimedRecord { records[4].position, kNoteOff, 57, 100 }));  // again, before the new note
    EXPECT_EQ(records[5].status, kNoteOn);
    EXPECT_EQ(records[5].data1, 64);
}

TEST(PitchTrackerStates, RetriggerGuardRefusesAnOctaveJumpRightAfterARelease)
{
    const int rate = 44100;
    // Each pause gets a fresh tracker: no pause tests the guard, and 0.1 s of silence tests a
    // start free of the guard.
    for (const double pause : { 0.0, 0.1 })
    {
        PitchTracker tracker(rate);
        std::vector<TimedRecord> records;
        auto first = sineTone(noteFrequency(45), 0.3, 0.3, rate);
        append(first, silence(0.2, rate));
        // Feeds the first tone and its silence only until note 45 is released.
        const long release = feedUntil(tracker, first, kNoteOff, 45, records, 0);
        ASSERT_GE(release, 0);
        auto next = silence(pause, rate);
        append(next, sineTone(noteFrequency(76), 0.3, 0.3, rate));
        // Continues on the same timeline from the sample after the release, feeding all of next.
        feedUntil(tracker, next, -1, -1, records, release + 1);
        const auto ons = noteOns(records);
        ASSERT_EQ(ons.size(), 2u) << describe(records);
        EXPECT_EQ(ons[1].data1, 76);
        // The second tone is the last 0.3 s of next, so its start is the end of next minus 0.3 s
        // of samples.
        const long toneStart = release + 1 + static_cast<long>(next.size()) - static_cast<long>(0.3 * rate);
        if (pause == 0.0)
            EXPECT_GE(ons[1].position, release + tracker.timings.retriggerGuard);  // index 41 is > 12 above 10
        else
            EXPECT_LT(ons[1].position, toneStart + 1000);
    }
}

// ---------------------------------------------------------------------------------------------------
// Following a note: bends and legato

TEST(PitchTrackerStates, BendsFollowAGlideEvery441Samples)
{
    const int rate = 44100;
    double phase = 0.0;
    // The same phase variable is passed to every segment of the signal.
    auto signal = glide(57, 57, 0.3, 0.3, rate, phase);
    append(signal, glide(57, 58, 0.3, 0.3, rate, phase));
    append(signal, glide(58, 58, 0.3, 0.2, rate, phase));

    PitchTracker tracker(rate);
    // Bends are off by default, which would leave a glide without pitch-bend records.
    tracker.bendsEnabled = true;
    MidiEventRecord events[4];
    std::vector<TimedRecord> records;
    long trackingFrom = -1;
    for (size_t n = 0; n < signal.size(); ++n)
    {
        int count = 0;
        const int before = tracker.state;
        tracker.processSamples(1, events, &signal[n], count);
        // Marks the sample where analysis hands the note over to bend tracking.
        if (before == PitchTracker::Analysing && tracker.state == PitchTracker::TrackingBend)
            trackingFrom = static_cast<long>(n);
        for (int k = 0; k < count; ++k)
            records.push_back({ static_cast<long>(n), events[k].status, events[k].data1, events[k].data2 });
    }
    ASSERT_GE(trackingFrom, 0);
    EXPECT_EQ(tracker.state, PitchTracker::TrackingBend);
    std::vector<TimedRecord> bends;
    for (const auto& r : records)
        if (r.status == kBend)
            bends.push_back(r);
    ASSERT_EQ(noteOns(records).size(), 1u) << describe(records);
    // More than ten bends cover the half-second of glide and hold at one bend every 441 samples.
    ASSERT_GT(bends.size(), 10u);

    // Every correlator of the range needs lagTable[i - 3] + 1 updates; the first bend follows 441 later.
    const int i = 57 - kLowestLagNote;
    EXPECT_EQ(bends[0].position, trackingFrom + tracker.lagTable[i - 3] + 1 + 441);
    for (size_t k = 1; k < bends.size(); ++k)
        EXPECT_EQ(bends[k].position - bends[k - 1].position, 441);
    // The 14-bit bend value is the low 7 bits in data1 and the high 7 bits in data2, with 8192 at
    // the centre.
    const int first = bends.front().data1 + 128 * bends.front().data2;
    const int last = bends.back().data1 + 128 * bends.back().data2;
    EXPECT_NEAR(first, 8192, 600);     // on the note
    EXPECT_NEAR(last, 8192 + 4096, 800);  // one semitone up is half the two-semitone span
}

TEST(PitchTrackerStates, SuddenJumpEndsATrackedNoteWithBendResetAndNoteOff)
{
    const int rate = 44100;
    double phase = 0.0;
    auto signal = glide(57, 57, 0.3, 0.3, rate, phase);
    append(signal, glide(61, 61, 0.3, 0.3, rate, phase));  // beyond the 1.3 bend limit
    PitchTracker tracker(rate);
    tracker.bendsEnabled = true;
    const auto records = runTracker(tracker, signal, 1);
    size_t change = 0;
    for (size_t k = 1; k < records.size(); ++k)
        if (records[k].status == kNoteOff && records[k].data1 == 57 && records[k - 1] == (TimedRecord { records[k].position, kBend, 0, 0x40 }))
            change = k;
    ASSERT_GT(change, 0u) << describe(records);
    const auto ons = noteOns(records);
    ASSERT_EQ(ons.size(), 2u) << describe(records);
    // The jump ends the note and the new pitch starts a second note rather than bending to it.
    EXPECT_EQ(ons[1].data1, 61);
}

TEST(PitchTrackerStates, LegatoEndsTheNoteWithoutBendResetAndFindsTheNext)
{
    const int rate = 44100;
    double phase = 0.0;
    auto signal = glide(57, 57, 0.3, 0.3, rate, phase);
    append(signal, glide(57, 59, 0.3, 0.2, rate, phase));
    append(signal, glide(59, 59, 0.3, 0.3, rate, phase));
    PitchTracker tracker(rate);
    tracker.legatoEnabled = true;
    const auto records = runTracker(tracker, signal, 1);
    for (const auto& r : records)
        EXPECT_NE(r.status, kBend) << describe(records);
    const auto ons = noteOns(records);
    ASSERT_GE(ons.size(), 2u) << describe(records);
    EXPECT_EQ(ons[0].data1, 57);
    // The last note may land on 58 or 59, depending on where the glide was caught.
    EXPECT_GT(ons.back().data1, 57);
    EXPECT_LE(ons.back().data1, 59);
}

// Bends on, and the input stops dead after a note, as behind a noise gate or when a host stops: the followed
// note ends within two level blocks of digital silence, its bend reset. Whatever the rate and the moment the
// tone stops at: the fine search's running sums keep what the note left in them, and after a short note (one
// that stops about as its following begins) its bend alone could keep the note on for good.
TEST(PitchTrackerStates, DigitalSilenceEndsANoteFollowedWithBends)
{
    // 5 rates × 5 notes × 11 durations make 275 runs; more than 150 of them must start a note.
    int cases = 0;
    for (const int rate : { 44100, 48000, 88200, 96000, 192000 })
        for (const int note : { 40, 43, 48, 55, 67 })
            for (const double seconds : { 0.017, 0.018, 0.019, 0.02, 0.021, 0.022, 0.023, 0.024, 0.025, 0.1, 0.3 })
            {
                SCOPED_TRACE("rate " + std::to_string(rate) + ", note " + std::to_string(note) + ", "
                             + std::to_string(seconds) + " s");
                auto signal = sineTone(noteFrequency(note), 0.6, seconds, rate);
                const auto stopsAt = static_cast<long>(signal.size());
                append(signal, silence(0.5, rate));
                PitchTracker tracker(rate);
                tracker.bendsEnabled = true;
                // Blocks of 40 samples stamp records at block starts, which is the reason for the
                // extra 40 in the bound below.
                const auto records = runTracker(tracker, signal, 40);
                if (noteOns(records).empty())
                    continue;  // too short to be taken for a note
                ++cases;

                // The last two records: the note-off and the bend reset, in the order of the test that ended
                // the note (silence: note-off first; a note change: bend reset first).
                ASSERT_GE(records.size(), 2u);
                const TimedRecord lastTwo[] = { records[records.size() - 2], records.back() };
                const auto isBendReset = [](const TimedRecord& r) { return r.status == kBend && r.data1 == 0 && r.data2 == 0x40; };
                EXPECT_TRUE((lastTwo[0].status == kNoteOff && isBendReset(lastTwo[1]))
                            || (isBendReset(lastTwo[0]) && lastTwo[1].status == kNoteOff))
                    << describe(records);
                // Two level blocks plus one block of 40 samples. At 44100 Hz that is 2 × 661 + 40
                // = 1362 samples after the tone stops.
                EXPECT_LE(lastTwo[1].position, stopsAt + 2 * static_cast<long>(0.015f * rate) + 40) << describe(records);
            }
    EXPECT_GT(cases, 150);
}

// ---------------------------------------------------------------------------------------------------
// Robustness

TEST(PitchTrackerStates, ProcessingAllocatesNothing)
{
    const int rate = 44100;
    double phase = 0.0;
    auto signal = glide(45, 45, 0.3, 0.3, rate, phase);
    append(signal, glide(45, 47, 0.3, 0.3, rate, phase));
    append(signal, silence(0.1, rate));
    append(signal, sineTone(noteFrequency(69), 0.5, 0.3, rate));
    for (bool bends : { false, true })
    {
        PitchTracker tracker(rate);
        tracker.bendsEnabled = bends;
        tracker.legatoEnabled = true;
        // Room for four events per sample of a 256-sample block, allocated before the counter
        // exists.
        std::vector<MidiEventRecord> events(4 * 256);
        long written = 0;
        // Created after the tracker and the event vector, so only allocations made during
        // processing can be counted.
        AllocationCounter allocations;
        // A trailing partial block is skipped; only full 256-sample blocks are fed.
        for (size_t start = 0; start + 256 <= signal.size(); start += 256)
        {
            int count = 0;
            tracker.processSamples(256, events.data(), signal.data() + start, count);
            written += count;
        }
        EXPECT_EQ(allocations.count(), 0u);
        // The tracker must actually write records, so a run that does nothing cannot pass.
        EXPECT_GT(written, 3);
    }
}

TEST(PitchTrackerStates, EventCapacityIsNeverExceeded)
{
    auto signal = sineTone(noteFrequency(57), 0.3, 0.1, 44100);
    PitchTracker tracker(44100);
    std::vector<MidiEventRecord> events(8);
    // A marker in the second slot shows whether anything is written beyond the capacity.
    events[1].status = 0x12;
    int count = -1;
    // The last argument limits the call to one event, even though a whole note's worth of samples
    // is fed.
    tracker.processSamples(static_cast<int>(signal.size()), events.data(), signal.data(), count, 1);
    EXPECT_EQ(count, 1);
    // The first record written is the leading note-off, and the limit stops the note-on that would
    // follow.
    EXPECT_EQ(events[0].status, kNoteOff);
    EXPECT_EQ(events[1].status, 0x12);
}

TEST(PitchTrackerStates, CountersSurviveHoursOfInput)
{
    PitchTracker tracker(44100);
    // Both counters start one below INT_MAX; 0.01 s of silence then adds 441 samples.
    tracker.samplesSinceOnset = INT_MAX - 1;
    tracker.samplesSinceNoteOff = INT_MAX - 1;
    const auto quiet = silence(0.01, 44100);
    int count = 0;
    std::vector<MidiEventRecord> events(4 * quiet.size());
    tracker.processSamples(static_cast<int>(quiet.size()), events.data(), quiet.data(), count);
    // The true count is computed in long long so that the sum does not overflow int.
    const long long unbounded = static_cast<long long>(INT_MAX) - 1 + static_cast<long long>(quiet.size());
    EXPECT_GT(tracker.samplesSinceOnset, tracker.timings.analysisWindow);
    // samplesSinceOnset may wrap, but it keeps its position within a level block, so level blocks
    // still end where they would.
    EXPECT_EQ(tracker.samplesSinceOnset % tracker.timings.levelBlock, unbounded % tracker.timings.levelBlock);
    // samplesSinceNoteOff stops at INT_MAX instead of wrapping.
    EXPECT_EQ(tracker.samplesSinceNoteOff, INT_MAX);
}

TEST(PitchTrackerStates, ReadingsFromAnotherThreadWhileProcessing)
{
    auto signal = sineTone(noteFrequency(50), 0.3, 1.0, 44100);
    PitchTracker tracker(44100);
    tracker.bendsEnabled = true;
    std::atomic<bool> done { false };
    // Reads the correlation bank and level, and writes the threshold, concurrently with processing
    // on the main thread.
    std::thread timer([&] {
        // sink gathers the readings so that each one is used.
        float sink = 0.0f;
        while (!done.load())
        {
            float value = 0.0f;
            int index = 0;
            tracker.correlationBank->findBestPeak(value, index);
            sink += tracker.getLevelDecibels() + value;
            tracker.confidenceThreshold = 0.78f;
            EXPECT_GE(index, 0);
            // The best peak's index must stay within the bank's range of 0 to 60.
            EXPECT_LE(index, 60);
        }
        (void)sink;
    });
    const auto records = runTracker(tracker, signal, 128);
    // Stops the reader only after processing has finished, then waits for it.
    done = true;
    timer.join();
    ASSERT_GE(noteOns(records).size(), 1u);

    const float level = tracker.getLevelDecibels();
    // The reported level is the mean magnitude, levelSum over samplesSinceOnset, in decibels
    // against 0.23.
    EXPECT_FLOAT_EQ(level, levelToDecibels(tracker.levelSum / static_cast<float>(tracker.samplesSinceOnset), 0.23f));
}
