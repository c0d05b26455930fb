#pragma once
// The processor's parameter set. Hosts address the parameters by index (creation order), presets by ID.
// Indexes 1 and 11 share the ID "gain": the float reference level of the tracker and an int kept for
// presets and hosts.
//
// Threads: parameters are created on the message thread; their values are written by the editor,
// presets and the host, and read by the audio thread without a lock (each value is one atomic float).
#include <juce_audio_processors/juce_audio_processors.h>

struct TovraParameters
{
    juce::AudioParameterFloat* confidenceParam = nullptr;
    juce::AudioParameterFloat* gainParam = nullptr;
    juce::AudioParameterBool* bendsParam = nullptr;
    juce::AudioParameterBool* legatoParam = nullptr;
    juce::AudioParameterBool* convFilterParam = nullptr;
    juce::AudioParameterBool* channel1Param = nullptr;
    juce::AudioParameterBool* channel2Param = nullptr;
    juce::AudioParameterBool* guitarParam = nullptr;
    juce::AudioParameterBool* bassParam = nullptr;
    juce::AudioParameterBool* wetParam = nullptr;
    juce::AudioParameterBool* onParam = nullptr;
    juce::AudioParameterInt* audioGainParam = nullptr;
    juce::AudioParameterInt* filterParam = nullptr;
    juce::AudioParameterInt* compParam = nullptr;
    juce::AudioParameterInt* keyParam = nullptr;
    juce::AudioParameterInt* modeParam = nullptr;
    juce::AudioParameterInt* portParam = nullptr;
    juce::AudioParameterFloat* pitchBendRangeParam = nullptr;
    juce::AudioParameterInt* velocityLimitParam = nullptr;
    juce::AudioParameterInt* transposeParam = nullptr;
    juce::AudioParameterInt* synthSoundParam = nullptr;
    juce::AudioParameterInt* chordParams[5] = {};

    static constexpr int numParameters = 26;

    // Creates the 26 parameters in index order, adds them to `processor` (which owns them) and
    // keeps pointers to them here.
    void addTo (juce::AudioProcessor& processor);
};

// Reading rules shared by every user of the parameters. A host may set a parameter to any float, NaN
// included, and JUCE keeps what that makes of it (NaN in a float parameter, an int far outside the range
// in an int one): values are read back inside their range, NaN as the default.
inline int intValueOf (const juce::AudioParameterInt& p)
{
    return juce::jlimit (p.getRange().getStart(), p.getRange().getEnd(), p.get());
}

inline bool boolValueOf (const juce::AudioParameterBool& p) { return p.get(); }

inline float floatValueOf (const juce::AudioParameterFloat& p)
{
    const float v = p.get();
    if (std::isnan (v))
        return p.convertFrom0to1 (static_cast<const juce::AudioProcessorParameter&> (p).getDefaultValue());
    return juce::jlimit (p.range.start, p.range.end, v);
}
