/*
 * Tests note pairing and block running without audio files. pairNotes turns block-stamped MIDI
 * records into notes timed at block starts (block index times block size over rate), each ending
 * at the next note-off or at the end of the audio. runBlocks prepares a converter, cuts the audio
 * into blocks, feeds them in, and pairs what comes back. A scripted converter checks block sizes
 * and timing, and the real TrackerConverter must find one note in a 220 Hz sine.
 */
#include "BlockRunner.h"
#include "NotePairing.h"
#include "TestSignals.h"
#include "TrackerConverter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Status bytes 0x90, 0x80 and 0xE0: note-on, note-off and pitch bend on the first channel; off
// defaults to note 0.
BlockRecord on(long block, int note, int velocity = 100) { return { block, { 0x90, note, velocity } }; }
BlockRecord off(long block, int note = 0) { return { block, { 0x80, note, 100 } }; }
BlockRecord bend(long block) { return { block, { 0xE0, 0, 0x40 } }; }

// 100 Hz with blocks of 10 samples: block b starts at b / 10 s.
std::vector<EvalNote> pair(const std::vector<BlockRecord>& records, long totalSamples = 1000)
{
    // The default 1000 samples is 10 s, when any note still sounding ends.
    return pairNotes(records, 10, 100, totalSamples);
}

void expectNote(const EvalNote& n, double onset, double offset, int pitch, int velocity)
{
    EXPECT_DOUBLE_EQ(n.onsetSeconds, onset);
    EXPECT_DOUBLE_EQ(n.offsetSeconds, offset);
    EXPECT_EQ(n.pitch, pitch);
    EXPECT_EQ(n.velocity, velocity);
}
}  // namespace

TEST(NotePairing, NotesRunFromTheBlockOfTheirNoteOnToTheBlockOfTheNextNoteOff)
{
    // off(2) finds nothing sounding and is ignored; 60 runs 0.2 to 0.5 and the bend is ignored;
    // off(6) again finds nothing; 62 runs 0.6 to 0.9.
    const auto notes = pair({ off(2), on(2, 60, 90), bend(3), off(5, 60), off(6, 60), on(6, 62, 80), off(9, 62) });
    ASSERT_EQ(notes.size(), 2u);
    expectNote(notes[0], 0.2, 0.5, 60, 90);
    expectNote(notes[1], 0.6, 0.9, 62, 80);
}

TEST(NotePairing, ANoteOffReleasesEverythingThatSounds)
{
    // Note 99 never sounded, yet its note-off ends all three notes at 0.4. The notes come out in
    // note-on order.
    const auto notes = pair({ on(1, 60), on(2, 64), on(2, 67), off(4, 99) });
    ASSERT_EQ(notes.size(), 3u);
    for (const auto& n : notes)
        EXPECT_DOUBLE_EQ(n.offsetSeconds, 0.4);
    EXPECT_EQ(notes[1].pitch, 64);
}

TEST(NotePairing, NoteReleasedInItsOwnBlockGivesNothing)
{
    // A note that ends in its own block has zero length and is dropped.
    EXPECT_TRUE(pair({ on(3, 60), off(3, 60) }).empty());
    // A note-on after the note-off of the same block does sound.
    const auto notes = pair({ on(1, 50), off(3, 50), on(3, 52), off(7, 52) });
    ASSERT_EQ(notes.size(), 2u);
    expectNote(notes[1], 0.3, 0.7, 52, 100);
}

TEST(NotePairing, EndOfAudioAndVelocityZero)
{
    // With 95 samples the audio ends at 0.95 s, which closes the open note.
    auto notes = pair({ on(8, 60) }, 95);
    ASSERT_EQ(notes.size(), 1u);
    expectNote(notes[0], 0.8, 0.95, 60, 100);

    // The second note-on has velocity 0, so it ends the first note at 0.4 and starts none.
    notes = pair({ on(1, 60), on(4, 60, 0) });  // velocity 0 is a note-off
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_DOUBLE_EQ(notes[0].offsetSeconds, 0.4);
}

namespace
{
// Writes one note-on in block 2 and one note-off in block 4, and remembers what it was given.
class ScriptedConverter : public BlockConverter
{
public:
    // Clears the recorded block sizes, so `blocks` only holds what came after the last prepare.
    void prepare(int rate, int block) override
    {
        ++prepared;
        sampleRate = rate;
        maxBlock = block;
        blocks.clear();
    }
    void processBlock(const float*, int n, std::vector<BlockEvent>& events) override
    {
        blocks.push_back(n);
        // The third block is index 2 and the fifth is index 4, matching the records expected
        // below.
        if (blocks.size() == 3)
            events.push_back({ 0x90, 64, 70 });
        if (blocks.size() == 5)
            events.push_back({ 0x80, 64, 100 });
    }
    int prepared = 0, sampleRate = 0, maxBlock = 0;
    std::vector<int> blocks;
};
}  // namespace

TEST(BlockRunner, FeedsBlocksAndPairsTheirRecords)
{
    ScriptedConverter converter;
    const std::vector<float> audio(1000, 0.0f);
    // 1000 samples at 8000 Hz in blocks of 128 are 7 full blocks (896 samples) and a last one of
    // 104, 8 in all.
    const FileRun run = runBlocks(converter, audio.data(), 1000, 8000, 128);
    EXPECT_EQ(converter.prepared, 1);
    EXPECT_EQ(converter.sampleRate, 8000);
    EXPECT_EQ(converter.maxBlock, 128);
    ASSERT_EQ(converter.blocks.size(), 8u);
    EXPECT_EQ(converter.blocks.back(), 1000 - 7 * 128);
    ASSERT_EQ(run.records.size(), 2u);
    EXPECT_EQ(run.records[0].blockIndex, 2);
    EXPECT_EQ(run.records[1].blockIndex, 4);
    ASSERT_EQ(run.notes.size(), 1u);
    // Block 2 starts at 256 / 8000 = 0.032 s and block 4 at 512 / 8000 = 0.064 s.
    expectNote(run.notes[0], 2 * 128 / 8000.0, 4 * 128 / 8000.0, 64, 70);
    EXPECT_DOUBLE_EQ(run.audioSeconds, 1000 / 8000.0);
    EXPECT_GE(run.cpuSeconds, 0.0);
}

TEST(BlockRunner, TrackerFindsASineNote)
{
    const int rate = 44100;
    std::vector<float> audio(static_cast<size_t>(rate / 2), 0.0f);
    // 50 ms of silence (2205 samples), a tone until sample 17640 (0.4 s), then silence to 0.5 s;
    // the note should end after the tone does.
    tovra_test::fillSine(audio.data() + 2205, 17640 - 2205, 220.0, 0.3, rate, 2205);
    TrackerConverter converter;
    const FileRun run = runBlocks(converter, audio.data(), static_cast<long>(audio.size()), rate, 128);
    ASSERT_EQ(run.notes.size(), 1u);
    EXPECT_EQ(run.notes[0].pitch, 57);
    EXPECT_NEAR(run.notes[0].onsetSeconds, 0.05, 0.02);
    EXPECT_GT(run.notes[0].offsetSeconds, 0.4);
    // Times are block starts.
    EXPECT_NEAR(std::fmod(run.notes[0].onsetSeconds * rate, 128.0), 0.0, 1e-6);
}
