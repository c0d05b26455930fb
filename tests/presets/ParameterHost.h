/*
 * A do-nothing audio processor that registers the real TovraParameters set, so preset tests can
 * drive the parameters directly. Every audio, MIDI, program and state override is a no-op or a
 * fixed answer. Two helpers write and read all parameters as 0–1 values in registration order.
 */
#pragma once
// A bare processor that carries the real parameter set, for testing the preset store on its own.
#include "TovraParameters.h"

class ParameterHost final : public juce::AudioProcessor
{
public:
    // params is built before this body runs, so it can register itself here and getParameters()
    // lists its parameters.
    ParameterHost() { params.addTo (*this); }

    TovraParameters params;

    const juce::String getName() const override { return "ParameterHost"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    // The i-th value goes to the i-th registered parameter; parameters past the list's end keep
    // their values.
    void setAllNormalised (std::initializer_list<float> values)
    {
        int i = 0;
        for (auto v : values)
            getParameters()[i++]->setValueNotifyingHost (v);
    }

    // Same order as setAllNormalised takes, so the two vectors compare directly.
    std::vector<float> normalisedValues() const
    {
        std::vector<float> values;
        for (auto* p : getParameters())
            values.push_back (p->getValue());
        return values;
    }
};
