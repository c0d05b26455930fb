// Replacing the output device while the audio thread sends: never a send to a deleted device.
#include "MIDI_Backend.h"
#include "RecordingMidiPort.h"

#include <gtest/gtest.h>
#include <thread>

TEST (MidiPortHandOver, AudioThreadNeverSendsToADeletedDevice)
{
    auto f = std::make_unique<RecordingMidiPortFactory> (juce::StringArray { "A", "B", "C" });
    auto* ports = f.get();
    MIDI_Backend stage (std::move (f));
    stage.openMidiOutput (0);

    std::atomic<bool> stop { false };
    std::thread audio ([&] {
        const int chords[5] = { 3, 5, 8, 0, 0 };
        juce::MidiBuffer buffer;
        buffer.ensureSize (4096);
        for (int i = 0; ! stop.load(); ++i)
        {
            MidiEventRecord records[] = { { 3, 0x90, (uint8_t) (40 + i % 40), 90 }, { 3, 0x80, 1, 100 } };
            buffer.clear();
            stage.processMidiEvents (records, 2, &buffer, 2, 2, chords, 3, 2.0f, 127, 0);
        }
    });

    // Keep replacing until the audio thread has sent plenty, so both sides really overlap.
    int replacements = 0;
    const auto deadline = juce::Time::getMillisecondCounter() + 20000;
    while ((ports->totalSends.load() < 20000 || replacements < 2000) && juce::Time::getMillisecondCounter() < deadline)
    {
        stage.openMidiOutput (replacements++ % 4 - 1);
        std::this_thread::yield();
    }

    stop = true;
    audio.join();

    EXPECT_EQ (ports->sendsToDeadPort.load(), 0);
    EXPECT_GT (ports->totalSends.load(), 0);
    stage.openMidiOutput (-1);
    EXPECT_EQ (ports->openPorts.load(), 0);
}

// Devices replaced, closed and asked about while the audio thread plays chords and moves between
// channels: each device hears exactly one note-off for every note-on it got, on that note-on's channel.
TEST (MidiPortHandOver, EveryNoteADeviceHeardEndsThereWhileDevicesAndChannelsChange)
{
    auto f = std::make_unique<RecordingMidiPortFactory> (juce::StringArray { "A", "B", "C" });
    const auto devices = f->devices;
    MIDI_Backend stage (std::move (f));
    stage.openMidiOutput (0);

    const int chords[5] = { 3, 1, -5, 0, 0 };
    std::atomic<bool> stop { false };
    std::thread audio ([&] {
        juce::MidiBuffer buffer;
        buffer.ensureSize (4096);
        for (int i = 0; ! stop.load(); ++i)
        {
            // A note starts, is held over a few blocks (a second one joins it), and ends; the channel
            // moves now and then, also while notes sound.
            const int channel = 1 + (i / 7) % 3;
            MidiEventRecord records[1];
            uint16_t count = 0;
            switch (i % 5)
            {
                case 0: records[0] = { 3, 0x90, (uint8_t) (40 + i % 40), 90 }; count = 1; break;
                case 2: records[0] = { 3, 0x90, (uint8_t) (45 + i % 30), 70 }; count = 1; break;
                case 4: records[0] = { 3, 0x80, 1, 100 }; count = 1; break;
                default: break;
            }
            buffer.clear();
            stage.processMidiEvents (records, count, &buffer, 2, 2, chords, channel, 2.0f, 127, 0);
        }
    });

    int replacements = 0;
    const auto deadline = juce::Time::getMillisecondCounter() + 20000;
    while ((devices->noteOffs() < 5000 || replacements < 2000) && juce::Time::getMillisecondCounter() < deadline)
    {
        stage.openMidiOutput (replacements++ % 4 - 1);
        for (int i = 0; i < 3; ++i)
            stage.hasOpenMidiOutput();
        std::this_thread::yield();
    }

    stop = true;
    audio.join();

    EXPECT_EQ (devices->strayNoteOffs(), 0);
    stage.openMidiOutput (-1);
    EXPECT_EQ (devices->soundingNotes(), 0) << devices->describeSoundingNotes();
    EXPECT_EQ (devices->strayNoteOffs(), 0);
    EXPECT_EQ (devices->sendsToDeadPort.load(), 0);
    EXPECT_GE (devices->noteOffs(), 5000);
}
