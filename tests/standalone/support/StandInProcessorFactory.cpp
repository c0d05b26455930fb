// The shell tests' processor: stereo in and out, seven bool parameters at the indexes the Options menu
// uses (5 on, 6 off at start), and a fixed-size editor when `standInOffersEditor` is set.
#include "ProcessorFactory.h"
#include "StandInProcessor.h"

bool standInOffersEditor = false;

namespace
{
class StandInEditor : public juce::AudioProcessorEditor
{
public:
    explicit StandInEditor (juce::AudioProcessor& p) : juce::AudioProcessorEditor (p) { setSize (630, 390); }
};

class StandInProcessor : public juce::AudioProcessor
{
public:
    StandInProcessor()
        : juce::AudioProcessor (BusesProperties()
                                   .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                   .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    {
        for (int i = 0; i < 7; ++i)
            addParameter (new juce::AudioParameterBool ("p" + juce::String (i), "p" + juce::String (i), i == 5));
    }

    const juce::String getName() const override            { return "StandIn"; }
    void prepareToPlay (double, int) override               {}
    void releaseResources() override                        {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override            { return 0.0; }
    bool acceptsMidi() const override                       { return true; }
    bool producesMidi() const override                      { return false; }
    juce::AudioProcessorEditor* createEditor() override     { return standInOffersEditor ? new StandInEditor (*this) : nullptr; }
    bool hasEditor() const override                         { return standInOffersEditor; }
    int getNumPrograms() override                           { return 1; }
    int getCurrentProgram() override                        { return 0; }
    void setCurrentProgram (int) override                   {}
    const juce::String getProgramName (int) override        { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override  {}
    void setStateInformation (const void*, int) override    {}
};
}

std::unique_ptr<juce::AudioProcessor> createStandaloneProcessor()
{
    return std::make_unique<StandInProcessor>();
}
