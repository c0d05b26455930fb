// processBlock allocates nothing: not while tracking notes, sending them, playing the piano with reverb,
// nor for a block longer than prepared; nor does a bypassed block, which ends the notes.
#include "CountingAllocator.h"
#include "ProcessorFixture.h"

namespace
{
// MIDI output room, as a host or JUCE's VST 2 wrapper reserves it.
constexpr size_t hostMidiBytes = 2048;
}

TEST (CountingAllocatorSelfCheck, CountsThisThreadsAllocations)
{
    CountAllocations counter;
    auto p = std::make_unique<std::vector<int>> (100);
    EXPECT_EQ (CountAllocations::count(), 2u);
}

TEST_F (ProcessorTest, ProcessBlockDoesNotAllocate)
{
    prepare (44100.0, 128);
    // Notes with chords and bends, so the MIDI stage does all its work.
    setParam (processor->keyParam, 4);
    setParam (processor->modeParam, 3);
    setParam (processor->chordParams[0], 3);
    setParam (processor->chordParams[1], 5);
    processor->bendsParam->setValueNotifyingHost (1.0f);
    processor->applySettings();

    juce::AudioBuffer<float> buffer (2, 128);
    juce::MidiBuffer midi;
    midi.ensureSize (hostMidiBytes);

    long long phase = 0;
    int noteOns = 0;
    std::size_t allocations = 0;
    const double notes[] = { 110.0, 146.83, 196.0, 261.63, 329.63 };
    for (int block = 0; block < 1500; ++block)
    {
        // Five notes, each played for 0.2 s and followed by 0.1 s of silence.
        const int period = 103;
        const int inPeriod = block % period;
        buffer.clear();
        if (inPeriod < 69)
            for (int ch = 0; ch < 2; ++ch)
                fillSine (buffer, ch, notes[(block / period) % 5], 0.6f, 44100.0, phase);
        phase += 128;
        midi.clear();

        {
            CountAllocations counter;
            processor->processBlock (buffer, midi);
            allocations += CountAllocations::count();
        }

        for (const auto m : midi)
            noteOns += m.getMessage().isNoteOn() ? 1 : 0;
    }

    EXPECT_GT (noteOns, 10);
    EXPECT_EQ (allocations, 0u);
}

TEST_F (ProcessorTest, OversizedBlockDoesNotAllocate)
{
    prepare (44100.0, 128);
    juce::AudioBuffer<float> buffer (2, 4096);
    juce::MidiBuffer midi;
    midi.ensureSize (hostMidiBytes);
    long long phase = 0;
    std::size_t allocations = 0;
    for (int block = 0; block < 10; ++block)
    {
        fillSine (buffer, 0, 196.0, 0.5f, 44100.0, phase);
        buffer.copyFrom (1, 0, buffer, 0, 0, 4096);
        phase += 4096;
        midi.clear();
        CountAllocations counter;
        processor->processBlock (buffer, midi);
        allocations += CountAllocations::count();
    }
    EXPECT_EQ (allocations, 0u);
}

TEST_F (ProcessorTest, BypassedBlocksDoNotAllocate)
{
    prepare (44100.0, 128);
    setParam (processor->chordParams[0], 3);
    juce::AudioBuffer<float> buffer (2, 128);
    juce::MidiBuffer midi;
    midi.ensureSize (hostMidiBytes);

    int noteOffs = 0;
    std::size_t allocations = 0;
    for (int block = 0; block < 200; ++block)
    {
        fillSine (buffer, 0, 220.0, 0.5f, 44100.0, block * 128);
        buffer.copyFrom (1, 0, buffer, 0, 0, 128);
        midi.clear();
        if (block < 100)
        {
            processor->processBlock (buffer, midi);
            continue;
        }
        {
            CountAllocations counter;
            processor->processBlockBypassed (buffer, midi);
            allocations += CountAllocations::count();
        }
        for (const auto m : midi)
            noteOffs += m.getMessage().isNoteOff() ? 1 : 0;
    }
    EXPECT_EQ (noteOffs, 2);
    EXPECT_EQ (allocations, 0u);
}
