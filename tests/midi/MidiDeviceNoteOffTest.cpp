// Every note the MIDI stage sends to a device ends on that device, on the channel it was sent on, whatever
// changes meanwhile: the channel, the device, or the stage itself.
#include "MIDI_Backend.h"
#include "RecordingMidiPort.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
MidiEventRecord noteOn (int note, int velocity) { return { 3, 0x90, (uint8_t) note, (uint8_t) velocity }; }
MidiEventRecord noteOff (int note) { return { 3, 0x80, (uint8_t) note, 100 }; }

class DeviceNoteOffs : public ::testing::Test
{
public: // for the cases' changes
    DeviceNoteOffs()
    {
        auto f = std::make_unique<RecordingMidiPortFactory>();
        devices = f->devices;
        stage = std::make_unique<MIDI_Backend> (std::move (f));
    }

    // One block on `channel`: C major, transposed by one, with a third, a doubled root and a third below,
    // so the device hears a snapped root, a doubled note and chord notes.
    std::vector<juce::MidiMessage> block (std::vector<MidiEventRecord> records, int channel)
    {
        const int chords[5] = { 3, 1, -3, 0, 0 };
        juce::MidiBuffer buffer;
        stage->processMidiEvents (records.data(), (uint16_t) records.size(), &buffer, 2, 2, chords, channel, 2.0f, 127, 1);
        std::vector<juce::MidiMessage> out;
        for (const auto m : buffer)
            out.push_back (m.getMessage());
        return out;
    }

    ::testing::AssertionResult deviceIsSilent() const { return allNotesEnded (*devices); }

    std::shared_ptr<RecordedDevices> devices;
    std::unique_ptr<MIDI_Backend> stage;
};
} // namespace

TEST_F (DeviceNoteOffs, EndOnTheDeviceAndChannelTheyWereSentOn)
{
    struct Case
    {
        const char* what;
        std::function<void (DeviceNoteOffs&)> change;
        int channelAfter; // the channel of the blocks that follow
    };
    const Case cases[] = {
        { "the channel changes", [] (DeviceNoteOffs& t) { t.block ({}, 2); }, 2 },
        { "another port is chosen", [] (DeviceNoteOffs& t) { t.stage->openMidiOutput (1); }, 5 },
        { "the same port is chosen again", [] (DeviceNoteOffs& t) { t.stage->openMidiOutput (0); }, 5 },
        { "No Output is chosen", [] (DeviceNoteOffs& t) { t.stage->openMidiOutput (-1); }, 5 },
        { "the device's notes are released", [] (DeviceNoteOffs& t) { t.stage->releaseDeviceNotes(); }, 5 },
        { "the stage is destroyed", [] (DeviceNoteOffs& t) { t.stage.reset(); }, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto f = std::make_unique<RecordingMidiPortFactory>();
        devices = f->devices;
        stage = std::make_unique<MIDI_Backend> (std::move (f));
        stage->openMidiOutput (0);

        block ({ noteOn (57, 90) }, 5);
        block ({}, 5);
        block ({ noteOn (64, 90) }, 5); // held on with the first: the tracker ends both with one note-off
        ASSERT_EQ (devices->soundingNotes(), 8);

        const auto offsBefore = devices->noteOffs();
        c.change (*this);
        EXPECT_TRUE (deviceIsSilent());
        EXPECT_EQ (devices->noteOffs() - offsBefore, 8);

        if (stage == nullptr)
            continue;

        // The tracker's note-off still ends the notes in the host buffer, and the device hears no more
        // note-offs than it has notes sounding.
        const auto host = block ({ noteOff (57) }, c.channelAfter);
        int hostOffs = 0;
        for (const auto& m : host)
            hostOffs += m.isNoteOff() && m.getChannel() == 1 ? 1 : 0;
        EXPECT_EQ (hostOffs, 8);
        EXPECT_TRUE (deviceIsSilent());

        // Later notes go to the device on the channel set then, and end there.
        block ({ noteOn (60, 90) }, c.channelAfter);
        block ({ noteOff (60) }, c.channelAfter);
        EXPECT_TRUE (deviceIsSilent());
        stage->openMidiOutput (-1);
        EXPECT_TRUE (deviceIsSilent());
    }
}

TEST_F (DeviceNoteOffs, AChannelChangeEndsTheOldChannelsNotesBeforeTheBlocksNewOnes)
{
    stage->openMidiOutput (0);
    block ({ noteOn (57, 90) }, 5);
    block ({ noteOn (50, 80) }, 9);
    EXPECT_EQ (devices->noteOffs(), 4);
    EXPECT_EQ (devices->soundingNotes(), 4) << devices->describeSoundingNotes();
    for (const auto& sent : devices->sent())
        EXPECT_TRUE (! sent.message.isNoteOff() || sent.message.getChannel() == 5) << sent.message.getDescription();

    block ({ noteOff (50) }, 9);
    EXPECT_TRUE (deviceIsSilent());
    EXPECT_EQ (devices->noteOffs(), 8);
}

TEST_F (DeviceNoteOffs, ADeviceOpenedWhileNotesSoundHearsNoNoteOffsOfThem)
{
    block ({ noteOn (57, 90) }, 1); // no device open yet
    stage->openMidiOutput (1);
    EXPECT_EQ (stage->heldNotes.getNumEvents(), 4);
    const auto host = block ({ noteOff (57) }, 1);
    EXPECT_EQ (host.size(), 4u);
    EXPECT_TRUE (devices->sent().empty());
}

TEST_F (DeviceNoteOffs, NotesAChannelChangeEndedAreNotEndedAgain)
{
    stage->openMidiOutput (0);
    block ({ noteOn (57, 90) }, 1);
    block ({}, 2);
    block ({}, 1); // back to the first channel: its notes ended already
    EXPECT_TRUE (deviceIsSilent());
    block ({ noteOff (57) }, 1);
    EXPECT_TRUE (deviceIsSilent());
    EXPECT_EQ (devices->noteOffs(), 4);
}
