// The shell tests' processor: stereo in and out, seven bool parameters at the indexes the Options menu
// uses (5 on, 6 off at start), and a fixed-size editor when `standInOffersEditor` is set.
#include "InertProcessor.h"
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

class StandInProcessor : public tovra_test::InertProcessor
{
public:
    StandInProcessor()
        : tovra_test::InertProcessor (BusesProperties()
                                               .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                               .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    {
        for (int i = 0; i < 7; ++i)
            addParameter (new juce::AudioParameterBool ("p" + juce::String (i), "p" + juce::String (i), i == 5));
    }

    const juce::String getName() const override            { return "StandIn"; }
    juce::AudioProcessorEditor* createEditor() override     { return standInOffersEditor ? new StandInEditor (*this) : nullptr; }
    bool hasEditor() const override                         { return standInOffersEditor; }
};
}

std::unique_ptr<juce::AudioProcessor> createStandaloneProcessor()
{
    return std::make_unique<StandInProcessor>();
}
