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
