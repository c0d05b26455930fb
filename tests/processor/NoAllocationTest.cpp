// processBlock allocates nothing: not while tracking notes, sending them, playing the piano with reverb,
// nor for a block longer than prepared; nor does a bypassed block, which ends the notes.
#include "AllocationCounter.h"
#include "ProcessorFixture.h"

#include <atomic>
#include <functional>
#include <thread>

namespace
{
// MIDI output room, as a host or JUCE's VST 2 wrapper reserves it.
constexpr size_t hostMidiBytes = 2048;
}

TEST (AllocationCounterSelfCheck, CountsThisThreadsAllocations)
{
    AllocationCounter counter;
    auto p = std::make_unique<std::vector<int>> (100);
    // make_unique of a vector of 100 ints makes two allocations: one for the vector object and one
    // for its storage.
    EXPECT_EQ (counter.count(), 2u);
}

// Hands a pointer through a volatile, so the compiler cannot drop an allocation that nothing uses.
template <typename T>
T* escape (T* p)
{
    // Each write to the volatile sink is a side effect, so the allocation cannot be optimised
    // away.
    static void* volatile sink;
    sink = p;
    return static_cast<T*> (sink);
}

TEST (AllocationCounterSelfCheck, CountsEveryWayOfAllocatingAndNoOtherThread)
{
    // alignas (64) makes new Aligned() go through the aligned form of operator new.
    struct alignas (64) Aligned { float values[16]; };
    // Each way must count exactly one allocation; the matching free or delete comes with it.
    const std::pair<const char*, std::function<void()>> ways[] = {
        { "malloc", [] { std::free (escape (std::malloc (100))); } },
        { "calloc", [] { std::free (escape (std::calloc (10, 10))); } },
        { "realloc", [] { std::free (escape (std::realloc (nullptr, 100))); } },
        { "aligned_alloc", [] { std::free (escape (std::aligned_alloc (64, 128))); } },
        { "new[]", [] { delete[] escape (new char[100]); } },
        { "aligned new", [] { delete escape (new Aligned()); } },
        { "HeapBlock", [] { juce::HeapBlock<float> block (100); escape (block.get()); } },
    };
    for (const auto& [name, allocate] : ways)
    {
        SCOPED_TRACE (name);
        AllocationCounter counter;
        allocate();
        EXPECT_EQ (counter.count(), 1u);
    }

    std::atomic<bool> go { false };
    // The other thread waits for go, so its malloc happens only after the counter below exists.
    // The expected count of 0 then shows that counting is per thread.
    std::thread other ([&go] { while (! go) std::this_thread::yield(); std::free (escape (std::malloc (100))); });
    AllocationCounter counter;
    go = true;
    other.join();
    EXPECT_EQ (counter.count(), 0u);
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
    // Room is reserved before anything is measured, so the events processBlock adds need not grow
    // the MIDI buffer. Growth there would be counted as an allocation.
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
            // The counter is scoped to processBlock alone, so the sine filling and the MIDI loop
            // are not counted.
            AllocationCounter counter;
            processor->processBlock (buffer, midi);
            allocations += counter.count();
        }

        for (const auto m : midi)
            noteOns += m.getMessage().isNoteOn() ? 1 : 0;
    }

    // More than 10 note-ons show that the MIDI stage actually ran while it was measured.
    EXPECT_GT (noteOns, 10);
    EXPECT_EQ (allocations, 0u);
}

TEST_F (ProcessorTest, OversizedBlockDoesNotAllocate)
{
    prepare (44100.0, 128);
    // The block is 4096 samples, 32 times the prepared length of 128.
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
        // The counter lives to the end of the iteration, but only processBlock runs while it is
        // alive.
        AllocationCounter counter;
        processor->processBlock (buffer, midi);
        allocations += counter.count();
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
        // The first 100 blocks, about 0.29 s, start the note and its chord note and are not
        // measured.
        if (block < 100)
        {
            processor->processBlock (buffer, midi);
            continue;
        }
        {
            AllocationCounter counter;
            processor->processBlockBypassed (buffer, midi);
            allocations += counter.count();
        }
        for (const auto m : midi)
            noteOffs += m.getMessage().isNoteOff() ? 1 : 0;
    }
    // Exactly two note-offs are expected: the tracked note and its chord note, each ended once.
    // Later bypassed blocks repeat neither.
    EXPECT_EQ (noteOffs, 2);
    EXPECT_EQ (allocations, 0u);
}
