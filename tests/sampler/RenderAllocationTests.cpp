// Rendering allocates nothing: every heap allocation made on the rendering thread while it renders is
// counted (malloc and its relatives, through which JUCE's containers allocate, and operator new).

#include "AllocationCounter.h"
#include "SamplerEngine.h"

#include <gtest/gtest.h>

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

        std::size_t allocations = 0;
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
            AllocationCounter counter;
            engine.renderBlock (buffer, midi, 256);
            allocations += counter.count();
        }
        EXPECT_EQ (allocations, 0u);
    }
}
} // namespace
