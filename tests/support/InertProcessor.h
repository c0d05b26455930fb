/*
 * A class template supplies neutral overrides of every pure virtual of a JUCE processor over a
 * chosen base, and two concrete forms follow from it. Derived classes inherit its constructors and
 * override only the answers they test.
 */
#pragma once
// A processor that does nothing and answers every host question neutrally. Tests derive from it and
// override only what they exercise. InertPluginInstance is the same for a hosted plug-in's instance.
#include <juce_audio_processors/juce_audio_processors.h>

namespace tovra_test
{
// Base must be juce::AudioProcessor or a class derived from it, since every member here overrides
// one of its virtuals.
template <typename Base>
class InertProcessorOf : public Base
{
public:
    using Base::Base;

    const juce::String getName() const override            { return "InertProcessor"; }
    void prepareToPlay (double, int) override               {}
    void releaseResources() override                        {}
    // Leaves the buffer as passed; the using line keeps the double-precision overload visible,
    // which this declaration would otherwise hide.
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using Base::processBlock;
    double getTailLengthSeconds() const override            { return 0.0; }
    bool acceptsMidi() const override                       { return true; }
    bool producesMidi() const override                      { return false; }
    juce::AudioProcessorEditor* createEditor() override     { return nullptr; }
    bool hasEditor() const override                         { return false; }
    // One program at index 0, so a host's program queries stay in range.
    int getNumPrograms() override                           { return 1; }
    int getCurrentProgram() override                        { return 0; }
    void setCurrentProgram (int) override                   {}
    const juce::String getProgramName (int) override        { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override  {}
    void setStateInformation (const void*, int) override    {}
};

using InertProcessor = InertProcessorOf<juce::AudioProcessor>;

class InertPluginInstance : public InertProcessorOf<juce::AudioPluginInstance>
{
public:
    using InertProcessorOf<juce::AudioPluginInstance>::InertProcessorOf;

    // The description's name follows getName, so a subclass that renames itself is described under
    // that name.
    void fillInPluginDescription (juce::PluginDescription& d) const override { d.name = this->getName(); }
};
}  // namespace tovra_test
