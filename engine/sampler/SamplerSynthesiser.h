#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// juce::Synthesiser whose voice stealing allocates nothing. JUCE 7.0.5 empties its list of stealable voices
// with Array::clear(), which frees the list's storage, so every stolen note allocated on the audio thread.
// This keeps JUCE's stealing rules exactly and sorts the candidates in a fixed-size array instead.
//
// Threads: as juce::Synthesiser. findVoiceToSteal runs inside noteOn, under the synthesiser's lock.
class SamplerSynthesiser : public juce::Synthesiser
{
public:
    static constexpr int maxStealableVoices = 64;

protected:
    juce::SynthesiserVoice* findVoiceToSteal (juce::SynthesiserSound* soundToPlay, int midiChannel,
                                              int midiNoteNumber) const override;
};
