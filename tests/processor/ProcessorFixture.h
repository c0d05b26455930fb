#pragma once
// A processor made under a temporary home folder, with helpers to run blocks of audio through it.
#include "TemporaryHome.h"
#include "TestSignals.h"
#include "TovraAudioProcessor.h"

#include <gtest/gtest.h>

// Fills one channel of `buffer` with the stretch of a long sine that starts at sample `phaseSamples`.
inline void fillSine (juce::AudioBuffer<float>& buffer, int channel, double frequency, double amplitude,
                      double sampleRate, long long phaseSamples)
{
    tovra_test::fillSine (buffer.getWritePointer (channel), buffer.getNumSamples(), frequency, amplitude, sampleRate,
                          phaseSamples);
}

class ProcessorTest : public ::testing::Test
{
protected:
    void SetUp() override { processor = std::make_unique<TovraAudioProcessor>(); }
    void TearDown() override { processor.reset(); }

    void prepare (double sampleRate = 44100.0, int blockSize = 128)
    {
        processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor->prepareToPlay (sampleRate, blockSize);
    }

    // Feeds `seconds` of a sine to every input channel in blocks of `blockSize`; returns the note-ons found
    // in the MIDI that the blocks gave back.
    std::vector<int> playSine (double frequency, double seconds, int blockSize = 128, double sampleRate = 44100.0)
    {
        std::vector<int> notes;
        const int channels = juce::jmax (processor->getTotalNumInputChannels(), processor->getTotalNumOutputChannels());
        juce::AudioBuffer<float> buffer (channels, blockSize);
        juce::MidiBuffer midi;
        long long phase = 0;
        for (int done = 0; done < (int) (seconds * sampleRate); done += blockSize)
        {
            buffer.clear();
            for (int ch = 0; ch < processor->getTotalNumInputChannels(); ++ch)
                fillSine (buffer, ch, frequency, 0.5f, sampleRate, phase);
            phase += blockSize;
            midi.clear();
            processor->processBlock (buffer, midi);
            for (const auto m : midi)
                if (m.getMessage().isNoteOn())
                    notes.push_back (m.getMessage().getNoteNumber());
        }
        return notes;
    }

    void setParam (juce::RangedAudioParameter* p, float plainValue)
    {
        p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
    }

    tovra_test::TemporaryHome home;
    std::unique_ptr<TovraAudioProcessor> processor;
};
