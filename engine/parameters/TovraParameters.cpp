/*
 * Builds the processor's parameter set: each parameter is created, handed to the processor, which
 * owns it, and its pointer is kept in a TovraParameters field so other code can read it later.
 * Creation order fixes each parameter's host index, so moving a line here changes that parameter's
 * index and the preset attribute it is saved under.
 */
#include "TovraParameters.h"

namespace
{
using juce::ParameterID;

template <typename Param, typename... Args>
Param* add (juce::AudioProcessor& processor, Args&&... args)
{
    auto param = std::make_unique<Param> (std::forward<Args> (args)...);
    // The raw pointer is taken before release because after release the processor owns the object
    // and the unique_ptr no longer points to it.
    auto* raw = param.get();
    processor.addParameter (param.release());
    return raw;
}
} // namespace

void TovraParameters::addTo (juce::AudioProcessor& p)
{
    using Float = juce::AudioParameterFloat;
    using Int = juce::AudioParameterInt;
    using Bool = juce::AudioParameterBool;
    // A linear range with no step, so the float parameters are continuous between the two bounds.
    const auto range = [] (float lo, float hi) { return juce::NormalisableRange<float> (lo, hi); };

    // Index 0; each later line takes the next index.
    confidenceParam = add<Float> (p, ParameterID { "confidence", 1 }, "confidence", range (0.01f, 5.0f), 0.78f);
    gainParam = add<Float> (p, ParameterID { "gain", 1 }, "gain", range (0.01f, 0.99f), 0.23f);
    bendsParam = add<Bool> (p, ParameterID { "bends", 1 }, "bends", false);
    legatoParam = add<Bool> (p, ParameterID { "legato", 1 }, "legato", false);
    convFilterParam = add<Bool> (p, ParameterID { "convFilter", 1 }, "convFilter", true);
    channel1Param = add<Bool> (p, ParameterID { "channel1", 1 }, "Channel1", true);
    channel2Param = add<Bool> (p, ParameterID { "channel2", 1 }, "Channel2", false);
    guitarParam = add<Bool> (p, ParameterID { "guitar", 1 }, "Guitar", true);
    bassParam = add<Bool> (p, ParameterID { "bass", 1 }, "Bass", false);
    wetParam = add<Bool> (p, ParameterID { "wet", 1 }, "Wet", false);
    onParam = add<Bool> (p, ParameterID { "on", 1 }, "On", false);
    // Index 11, sharing the ID "gain" with index 1, so a preset's "gain" attribute holds this
    // value and index 1 gets "gainAtIndex1"; swapping the two lines swaps which parameter an older
    // file's "gain" loads into.
    audioGainParam = add<Int> (p, ParameterID { "gain", 1 }, "Gain", 0, 100, 25);
    filterParam = add<Int> (p, ParameterID { "filter", 1 }, "Filter", 0, 100, 50);
    compParam = add<Int> (p, ParameterID { "comp", 1 }, "Comp", 0, 100, 0);
    keyParam = add<Int> (p, ParameterID { "key", 1 }, "Key", 0, 100, 2);
    modeParam = add<Int> (p, ParameterID { "mode", 1 }, "Mode", 0, 100, 1);
    portParam = add<Int> (p, ParameterID { "port", 1 }, "Port", 0, 100, 1);
    pitchBendRangeParam = add<Float> (p, ParameterID { "pitchBendRange", 1 }, "PitchBendRange", range (0.0f, 2.0f), 2.0f);
    velocityLimitParam = add<Int> (p, ParameterID { "velocityLimit", 1 }, "VelocityLimit", 0, 127, 127);
    transposeParam = add<Int> (p, ParameterID { "transpose", 1 }, "Transpose", -36, 36, 0);
    synthSoundParam = add<Int> (p, ParameterID { "synthSound", 1 }, "SynthSound", 0, 6, 2);

    // IDs "chord0" to "chord4" at indexes 21 to 25, which brings the total to the 26 in
    // numParameters.
    for (int i = 0; i < 5; ++i)
        chordParams[i] = add<Int> (p, ParameterID { "chord" + juce::String (i), 1 }, "Chord" + juce::String (i), -36, 36, 0);
}
