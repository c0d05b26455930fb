// Reverb parameters set on the message thread reach the audio thread whole, between blocks, and an
// instrument selection running beside the audio thread never breaks a block.

#include "SamplerEngine.h"
#include "SamplerReverb.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
// Each channel gets 0.5 at every 997th sample. For 4096 samples that is indices 0, 997, 1994, 2991
// and 3988, so impulses fall both before and after the parameter change at 1024.
juce::AudioBuffer<float> impulses (int channels, int length)
{
    juce::AudioBuffer<float> buffer (channels, length);
    buffer.clear();
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < length; i += 997)
            buffer.setSample (ch, i, 0.5f);
    return buffer;
}

// Feeds identical input to the hand-over reverb and a plain juce::Reverb, changes both at the same
// sample, and requires bit-identical output.
TEST (SamplerReverbHandOver, ParametersSetBetweenBlocksSoundAsIfSetOnTheReverbItself)
{
    juce::Reverb::Parameters changed;
    changed.damping = 0.8f;
    changed.wetLevel = 0.1f;
    changed.dryLevel = 0.5f;
    changed.width = 0.5f;

    for (int channels : { 1, 2 })
    {
        SCOPED_TRACE (channels);
        SamplerReverb handedOver;
        juce::Reverb direct;
        auto a = impulses (channels, 4096), b = impulses (channels, 4096);

        // Generic over the reverb type so both reverbs go through the same calls. The pointers are
        // offset by `start` so a block can resume mid-buffer.
        auto process = [channels] (auto& reverb, juce::AudioBuffer<float>& buffer, int start, int n) {
            if (channels == 2)
                reverb.processStereo (buffer.getWritePointer (0, start), buffer.getWritePointer (1, start), n);
            else
                reverb.processMono (buffer.getWritePointer (0, start), n);
        };

        // The first 1024 samples run with default parameters on both.
        process (handedOver, a, 0, 1024);
        process (direct, b, 0, 1024);

        handedOver.setParameters (changed);
        direct.setParameters (changed);
        // The new value must read back at once, before any further processing.
        EXPECT_FLOAT_EQ (handedOver.getParameters().damping, 0.8f);

        // The remaining 3072 samples (4096 − 1024) run with the changed parameters.
        process (handedOver, a, 1024, 3072);
        process (direct, b, 1024, 3072);

        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < 4096; ++i)
                ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i)) << "channel " << ch << " sample " << i;
    }
}

TEST (SamplerReverbHandOver, SelectingInstrumentsWhileTheAudioThreadRendersKeepsEveryBlockWhole)
{
    SamplerEngine engine;
    engine.setSampleRate (44100.0);
    engine.selectInstrument (2);

    std::atomic<bool> running { true };
    std::atomic<bool> sawBadSample { false };
    std::atomic<int> blocks { 0 };

    // Renders 128-sample blocks until told to stop. Each block has a note-on at 0, a bend at 64
    // and a note-off at 100 for the note seven below, so voices keep starting, bending and
    // releasing.
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 128);
        juce::MidiBuffer midi;
        int note = 48;
        while (running)
        {
            buffer.clear();
            midi.clear();
            midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.8f), 0);
            midi.addEvent (juce::MidiMessage::pitchWheel (1, (note * 300) % 16384), 64);
            midi.addEvent (juce::MidiMessage::noteOff (1, note - 7), 100);
            // Notes step by 7 from 48 through 90 and then wrap to 48.
            note = note >= 90 ? 48 : note + 7;

            engine.renderBlock (buffer, midi, 128);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 128; ++i)
                    if (! std::isfinite (buffer.getSample (ch, i)) || std::abs (buffer.getSample (ch, i)) > 20.0f)
                        sawBadSample = true;
            ++blocks;
        }
    });

    // Three rounds of eight selections. After each one the loop waits until the audio thread
    // finishes three more blocks, so every selection overlaps rendering.
    for (int round = 0; round < 3; ++round)
        for (int n : { 1, 2, 3, 4, 0, 5, 6, 2 })
        {
            engine.selectInstrument (n);
            const int seen = blocks;
            // Spins on the atomic counter. If the audio thread stalls, this loop never ends.
            while (blocks < seen + 3)
                std::this_thread::yield();
        }

    running = false;
    // Joined before reading the engine so no block is still rendering during the checks.
    audio.join();

    EXPECT_FALSE (sawBadSample);
    // The last selection in the loop was 2; these checks expect the engine afterwards to hold four
    // sounds and a reverb wet level of 0.3.
    EXPECT_EQ (engine.synth->getNumSounds(), 4);
    EXPECT_FLOAT_EQ (engine.reverb->getParameters().wetLevel, 0.3f);
}
} // namespace
