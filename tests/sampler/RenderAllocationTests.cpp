// Rendering allocates nothing: every heap allocation made on the rendering thread while it renders is
// counted. This program replaces malloc, calloc and realloc (glibc lets a program interpose them; JUCE's
// containers allocate through them) and the global operator new.

#include "SamplerEngine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
thread_local bool countingAllocations = false;
std::atomic<int> allocationsWhileCounting { 0 };
} // namespace

extern "C"
{
void* __libc_malloc (size_t);
void* __libc_calloc (size_t, size_t);
void* __libc_realloc (void*, size_t);

void* malloc (size_t size)
{
    if (countingAllocations)
        ++allocationsWhileCounting;
    return __libc_malloc (size);
}

void* calloc (size_t count, size_t size)
{
    if (countingAllocations)
        ++allocationsWhileCounting;
    return __libc_calloc (count, size);
}

void* realloc (void* p, size_t size)
{
    if (countingAllocations)
        ++allocationsWhileCounting;
    return __libc_realloc (p, size);
}
}

void* operator new (std::size_t size)
{
    if (countingAllocations)
        ++allocationsWhileCounting;
    if (void* p = __libc_malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void operator delete (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }

namespace
{
TEST (SamplerRendering, AllocatesNothingWhilePlayingBendingStealingAndChangingReverb)
{
    for (int instrument : { 1, 2, 3, 4 })
    {
        SCOPED_TRACE (instrument);
        SamplerEngine engine;
        engine.setSampleRate (44100.0);
        engine.selectInstrument (instrument);

        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        midi.ensureSize (4096);

        allocationsWhileCounting = 0;
        for (int block = 0; block < 200; ++block)
        {
            // Fourteen notes for ten voices: voices are stolen; releases, bends and a reverb change too.
            midi.clear();
            for (int k = 0; k < 14; ++k)
                midi.addEvent (juce::MidiMessage::noteOn (1, 40 + (block * 5 + k * 3) % 60, 0.7f), k * 8);
            midi.addEvent (juce::MidiMessage::pitchWheel (1, (block * 997) % 16384), 150);
            midi.addEvent (juce::MidiMessage::noteOff (1, 40 + (block * 5) % 60), 200);
            if (block == 100)
                engine.loadCello();   // new reverb parameters reach the renderer between blocks

            buffer.clear();
            countingAllocations = true;
            engine.renderBlock (buffer, midi, 256);
            countingAllocations = false;
        }
        EXPECT_EQ (allocationsWhileCounting.load(), 0);
    }
}
} // namespace
