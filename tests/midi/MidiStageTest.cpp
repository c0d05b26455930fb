// The MIDI stage: scales, snapping, chords, pairing, release of held notes, caps and the device copy.
#include "MIDI_Backend.h"
#include "RecordingMidiPort.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{
// Each record holds 3, a status byte with the channel bits zero, and two data bytes; input
// note-offs carry velocity 100, but the stage sends its note-offs with velocity 0.
MidiEventRecord noteOn (int note, int velocity) { return { 3, 0x90, (uint8_t) note, (uint8_t) velocity }; }
MidiEventRecord noteOff (int note) { return { 3, 0x80, (uint8_t) note, 100 }; }
// A 14-bit bend is split as MIDI sends it, low seven bits first, then the high seven; 8192 is the
// centre.
MidiEventRecord bend (int value) { return { 3, 0xE0, (uint8_t) (value & 127), (uint8_t) (value >> 7) }; }

// The defaults are key 1 (no key), mode 1 (chromatic), no chord notes, channel 1, bend range 2,
// velocity 127 and no transposition. The tests below rely on these passing notes through
// unchanged.
struct Settings
{
    int key = 1;
    int mode = 1;
    std::vector<int> chords = { 0, 0, 0, 0, 0 };
    int port = 1;
    float bendRange = 2.0f;
    int velocityLimit = 127;
    int transpose = 0;
};

class MidiStage : public ::testing::Test
{
protected:
    MidiStage()
    {
        // The raw pointer is taken before ownership moves into the stage; it stays valid as long
        // as the stage lives.
        auto f = std::make_unique<RecordingMidiPortFactory>();
        ports = f.get();
        stage = std::make_unique<MIDI_Backend> (std::move (f));
    }

    // Runs one block and returns the messages that reached the host buffer, in order.
    std::vector<juce::MidiMessage> block (std::vector<MidiEventRecord> records, const Settings& s)
    {
        juce::MidiBuffer buffer;
        // Every setting is passed on each call; the stage keeps no settings between blocks except
        // those it stores itself.
        stage->processMidiEvents (records.data(), (uint16_t) records.size(), &buffer, s.key, s.mode,
                                  s.chords.data(), s.port, s.bendRange, s.velocityLimit, s.transpose);
        std::vector<juce::MidiMessage> out;
        for (const auto m : buffer)
        {
            // Every message must land at sample position 0 of the block.
            EXPECT_EQ (m.samplePosition, 0);
            out.push_back (m.getMessage());
        }
        return out;
    }

    static std::vector<int> notesOn (const std::vector<juce::MidiMessage>& messages)
    {
        std::vector<int> notes;
        for (const auto& m : messages)
            if (m.isNoteOn())
                notes.push_back (m.getNoteNumber());
        return notes;
    }

    static std::vector<int> notesOff (const std::vector<juce::MidiMessage>& messages)
    {
        std::vector<int> notes;
        // isNoteOff(true) also accepts note-ons with velocity 0, and every message it accepts must
        // have velocity 0.
        for (const auto& m : messages)
            if (m.isNoteOff (true))
            {
                EXPECT_EQ (m.getVelocity(), 0);
                notes.push_back (m.getNoteNumber());
            }
        return notes;
    }

    RecordingMidiPortFactory* ports = nullptr;
    std::unique_ptr<MIDI_Backend> stage;
};
} // namespace

// Key 4 is D and mode 3 is Dorian (D E F G A B C). Input 66 snaps up to G 67; the third degree
// above G is B 71 and the fifth is D 74.
TEST_F (MidiStage, WorkedExampleDDorianWithThirdAndFifth)
{
    stage->openMidiOutput (1);
    Settings s;
    s.key = 4;
    s.mode = 3;
    s.chords = { 3, 5, 0, 0, 0 };
    // Port 5 sets the channel of the device copy only; host messages stay on channel 1.
    s.port = 5;

    const auto on = block ({ noteOn (66, 90) }, s);
    EXPECT_EQ (notesOn (on), (std::vector<int> { 67, 71, 74 }));
    for (const auto& m : on)
    {
        EXPECT_EQ (m.getChannel(), 1);
        EXPECT_EQ (m.getVelocity(), 90);
    }
    // lastNote holds the snapped root 67, not the input 66.
    EXPECT_EQ (stage->lastNote.load(), 67);
    EXPECT_EQ (stage->lastVelocity.load(), 90);
    EXPECT_EQ (stage->heldNotes.getNumEvents(), 3);

    const auto off = block ({ noteOff (66) }, s);
    EXPECT_EQ (notesOff (off), (std::vector<int> { 67, 71, 74 }));
    // lastVelocity drops to 0 once the notes are released.
    EXPECT_EQ (stage->lastVelocity.load(), 0);
    EXPECT_EQ (stage->heldNotes.getNumEvents(), 0);

    // The device got the same six messages on channel 5.
    const auto sent = ports->sent();
    ASSERT_EQ (sent.size(), 6u);
    for (const auto& s2 : sent)
    {
        EXPECT_EQ (s2.deviceIndex, 1);
        EXPECT_EQ (s2.message.getChannel(), 5);
    }
}

TEST_F (MidiStage, ChordDegreesCountScaleSteps)
{
    struct Case { int chord; int expected; };
    // Degree n lies n - 1 scale steps above the snapped root G 67 in D Dorian: 2 is A 69, 3 is B
    // 71, 5 is D 74, 8 is G 79 an octave up, and 1 doubles G.
    for (const auto c : { Case { 2, 69 }, Case { 3, 71 }, Case { 5, 74 }, Case { 8, 79 }, Case { -3, 63 }, Case { 1, 67 } })
    {
        SCOPED_TRACE (c.chord);
        Settings s;
        s.key = 4;
        s.mode = 3;
        s.chords = { c.chord, 0, 0, 0, 0 };
        EXPECT_EQ (notesOn (block ({ noteOn (66, 90) }, s)), (std::vector<int> { 67, c.expected }));
        // Each case releases its notes so that held notes do not carry into the next case.
        block ({ noteOff (66) }, s);
    }
}

TEST_F (MidiStage, SnapsToTheKeyAndScale)
{
    struct Case { int key, mode, in, out; };
    const Case cases[] = {
        { 2, 3, 59, 60 },  // C Dorian: B3 lies above every entry, moves to the next octave's C
        { 4, 3, 61, 62 },  // D Dorian: C#4 to D4
        { 4, 1, 61, 61 },  // chromatic D keeps every note
        { 4, 1, 60, 60 },
        { 2, 2, 61, 62 },  // C major: C# up to D
        { 2, 7, 64, 65 },  // C minor: E up to F
        { 13, 2, 60, 61 }, // B major: C up to C#
        { 1, 2, 61, 61 },  // no key: unsnapped
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "key " << c.key << " mode " << c.mode << " note " << c.in);
        Settings s;
        s.key = c.key;
        s.mode = c.mode;
        // Each output is one note: the input snapped to the next scale note up, or unchanged when
        // no key is set.
        EXPECT_EQ (notesOn (block ({ noteOn (c.in, 80) }, s)), (std::vector<int> { c.out }));
        block ({ noteOff (c.in) }, s);
    }
}

TEST_F (MidiStage, ChromaticDegreeOfCInDIsTen)
{
    Settings s;
    s.key = 4;
    s.mode = 1;
    s.chords = { 3, 0, 0, 0, 0 }; // two semitone steps above degree 10 (C): D
    EXPECT_EQ (notesOn (block ({ noteOn (60, 80) }, s)), (std::vector<int> { 60, 62 }));
    EXPECT_EQ (stage->scaleSize, 12);
    EXPECT_EQ (stage->scaleTable[10], 0);
}

TEST_F (MidiStage, NoKeyPassesNotesUnsnappedWithoutChordsButTransposedAndCapped)
{
    Settings s;
    s.key = 1;
    s.mode = 2;
    s.chords = { 3, 5, 0, 0, 0 };
    s.transpose = -5;
    s.velocityLimit = 64;
    // 61 - 5 gives 56, and velocity 100 is capped at 64; with key 1 both the mode and the chords
    // are ignored.
    const auto on = block ({ noteOn (61, 100) }, s);
    ASSERT_EQ (on.size(), 1u);
    EXPECT_EQ (on[0].getNoteNumber(), 56);
    EXPECT_EQ (on[0].getVelocity(), 64);
}

TEST_F (MidiStage, PairingInsideOneBlock)
{
    Settings s;
    // Same note starts and ends within the block: no note-on goes out.
    EXPECT_TRUE (notesOn (block ({ noteOn (60, 90), noteOff (60) }, s)).empty());

    // Different notes: the note-on goes out and the note-off releases it.
    const auto both = block ({ noteOn (62, 90), noteOff (60) }, s);
    EXPECT_EQ (notesOn (both), (std::vector<int> { 62 }));
    // The note-off for 60 releases the held 62, because a release does not depend on the note
    // number.
    EXPECT_EQ (notesOff (both), (std::vector<int> { 62 }));

    // Only the first note-on before a matching note-off is turned, and later note-ons are untouched.
    const auto later = block ({ noteOn (64, 90), noteOn (64, 90), noteOff (64), noteOn (65, 90) }, s);
    EXPECT_EQ (notesOn (later), (std::vector<int> { 65 }));
    EXPECT_EQ (stage->heldNotes.getNumEvents(), 1);
}

TEST_F (MidiStage, HeldNotesSurviveBlocksAndAreAllReleasedByAnyNoteOff)
{
    Settings s;
    s.key = 2;
    s.mode = 2;
    s.chords = { 1, 0, 0, 0, 0 }; // doubles the root: held twice, released twice
    block ({ noteOn (60, 90) }, s);
    block ({}, s);
    block ({ noteOn (64, 90) }, s);
    // Note-off 12 matches no held note, yet it releases all four held notes in the order they were
    // held.
    EXPECT_EQ (notesOff (block ({ noteOff (12) }, s)), (std::vector<int> { 60, 60, 64, 64 }));
    // Nothing held: a note-off sends nothing.
    EXPECT_TRUE (block ({ noteOff (12) }, s).empty());
}

TEST_F (MidiStage, TranspositionWrapsWithinSevenBits)
{
    Settings s;
    s.transpose = 12;
    // 120 + 12 = 132 wraps to 4 within seven bits; below, 5 - 12 = -7 wraps to 121.
    EXPECT_EQ (notesOn (block ({ noteOn (120, 90) }, s)), (std::vector<int> { 4 }));
    block ({ noteOff (120) }, s);
    s.transpose = -12;
    EXPECT_EQ (notesOn (block ({ noteOn (5, 90) }, s)), (std::vector<int> { 121 }));
}

TEST_F (MidiStage, VelocityCap)
{
    struct Case { int limit, in, out; };
    // The output velocity is the smaller of the limit and the input.
    for (const auto c : { Case { 100, 127, 100 }, Case { 100, 90, 90 }, Case { 127, 127, 127 }, Case { 1, 50, 1 } })
    {
        Settings s;
        s.velocityLimit = c.limit;
        const auto on = block ({ noteOn (60, c.in) }, s);
        ASSERT_EQ (on.size(), 1u);
        EXPECT_EQ (on[0].getVelocity(), c.out);
        block ({ noteOff (60) }, s);
    }
}

TEST_F (MidiStage, VelocityLimitZeroSendsSilentNoteOnsThatAreNotHeld)
{
    Settings s;
    s.key = 2;
    s.mode = 2;
    s.chords = { 3, 0, 0, 0, 0 };
    s.velocityLimit = 0;
    const auto on = block ({ noteOn (60, 90) }, s);
    ASSERT_EQ (on.size(), 1u); // no chord note
    EXPECT_TRUE (on[0].isNoteOn (true));
    EXPECT_EQ (on[0].getVelocity(), 0);
    // A velocity-0 note-on is not held, and its chord notes are dropped.
    EXPECT_EQ (stage->heldNotes.getNumEvents(), 0);
    EXPECT_EQ (stage->lastVelocity.load(), 0);
}

TEST_F (MidiStage, PitchBendScaling)
{
    struct Case { float range; int in, out; };
    // Output is 8192 + (in - 8192) * range / 2, rounded down: at range 1, 16383 gives 12287.5, so
    // 12287, and 0 gives 4096. Range 2 leaves the bend unchanged, and range 0 centres it.
    const Case cases[] = { { 1.0f, 16383, 12287 }, { 1.0f, 0, 4096 }, { 2.0f, 12000, 12000 }, { 0.0f, 16383, 8192 }, { 1.5f, 8192, 8192 } };
    for (const auto& c : cases)
    {
        Settings s;
        s.key = 2; // a key is chosen: the bend still goes out alone
        s.mode = 2;
        s.chords = { 3, 5, 0, 0, 0 };
        s.bendRange = c.range;
        const auto out = block ({ bend (c.in) }, s);
        ASSERT_EQ (out.size(), 1u);
        EXPECT_TRUE (out[0].isPitchWheel());
        EXPECT_EQ (out[0].getPitchWheelValue(), c.out);
        EXPECT_EQ (out[0].getChannel(), 1);
    }
}

TEST_F (MidiStage, OutputChannelOnTheDeviceOnly)
{
    stage->openMidiOutput (0);
    struct Case { int port, deviceChannel; };
    // The device channel is clamped to 1..16, while the host message stays on channel 1 (0x90).
    for (const auto c : { Case { 10, 10 }, Case { 1, 1 }, Case { 16, 16 }, Case { 0, 1 }, Case { 17, 16 }, Case { 100, 16 }, Case { -4, 1 } })
    {
        SCOPED_TRACE (c.port);
        Settings s;
        s.port = c.port;
        const auto before = ports->sent().size();
        const auto host = block ({ noteOn (60, 90) }, s);
        ASSERT_EQ (host.size(), 1u);
        EXPECT_EQ (host[0].getRawData()[0], 0x90);
        const auto sent = ports->sent();
        ASSERT_EQ (sent.size(), before + 1);
        // The low four bits of the status byte are the channel minus one.
        EXPECT_EQ (sent.back().message.getRawData()[0], 0x90 | (c.deviceChannel - 1));
        block ({ noteOff (60) }, s);
    }
}

TEST_F (MidiStage, UnknownModeKeepsTheScaleAndWithoutAnyScaleNotesPassUnsnapped)
{
    Settings s;
    s.key = 2;
    s.mode = 0; // first block: no scale was ever built
    s.chords = { 3, 0, 0, 0, 0 };
    EXPECT_EQ (notesOn (block ({ noteOn (61, 90) }, s)), (std::vector<int> { 61 }));
    block ({ noteOff (61) }, s);

    s.mode = 2; // C major
    // In C major, 61 snaps up to D 62, and the third degree above D is F 65.
    EXPECT_EQ (notesOn (block ({ noteOn (61, 90) }, s)), (std::vector<int> { 62, 65 }));
    block ({ noteOff (61) }, s);

    s.mode = 0; // stays C major
    s.key = 4;
    // Mode 0 keeps the whole built scale, its key included, so key 4 here still gives C major.
    EXPECT_EQ (notesOn (block ({ noteOn (61, 90) }, s)), (std::vector<int> { 62, 65 }));
}

TEST_F (MidiStage, EmptyBlockStoresValuesAndSendsNothing)
{
    stage->openMidiOutput (0);
    Settings s;
    s.key = 5;
    s.mode = 4;
    s.transpose = 7;
    EXPECT_TRUE (block ({}, s).empty());
    // The settings are stored even when the block holds no events.
    EXPECT_EQ (stage->builtKey, 5);
    EXPECT_EQ (stage->builtMode, 4);
    EXPECT_EQ (stage->transposition, 7);
    EXPECT_TRUE (ports->sent().empty());
}

TEST_F (MidiStage, OpeningNoDeviceOrAMissingDeviceLeavesNoneOpen)
{
    // The fixture's factory lists exactly Port A and Port B.
    EXPECT_EQ (stage->outputDeviceNames, (juce::StringArray { "Port A", "Port B" }));
    stage->openMidiOutput (0);
    EXPECT_TRUE (stage->hasOpenMidiOutput());
    stage->openMidiOutput (-1);
    EXPECT_FALSE (stage->hasOpenMidiOutput());
    EXPECT_EQ (ports->openPorts.load(), 0);
    // Index 7 is past the end of the list, so nothing opens and the later note reaches no device.
    stage->openMidiOutput (7);
    EXPECT_FALSE (stage->hasOpenMidiOutput());

    Settings s;
    block ({ noteOn (60, 90) }, s);
    EXPECT_TRUE (ports->sent().empty());
}

TEST (MidiStageProduction, ListsJuceDevicesWithoutFailing)
{
    // No ALSA sequencer on CI machines: the list may be empty, but construction and a failed open are safe.
    MIDI_Backend stage;
    // The list's size is one past the last index, so the open fails whatever the list holds,
    // including an empty list.
    stage.openMidiOutput (stage.outputDeviceNames.size());
    EXPECT_FALSE (stage.hasOpenMidiOutput());
}
