#pragma once

#include "DecodedSample.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>

// One sample zone of an instrument: the decoded sample, the notes it covers and the note at which it
// plays at its recorded pitch. Immutable after construction; reference-counted as juce::Synthesiser
// requires. Constructed on the message thread; read by voices on the audio thread.
class TovraSamplerSound : public juce::SynthesiserSound
{
public:
    // Decodes up to maxSampleLengthSeconds of the source at once.
    TovraSamplerSound (const juce::String& name, juce::AudioFormatReader& source, const juce::BigInteger& notes,
                       int rootNote, double attackSeconds, double releaseSeconds, double maxSampleLengthSeconds);

    // Plays sample data decoded earlier (shared, not copied).
    TovraSamplerSound (const juce::String& name, const DecodedSample& sample, const juce::BigInteger& notes,
                       int rootNote, double attackSeconds, double releaseSeconds);

    ~TovraSamplerSound() override;

    bool appliesToNote (int midiNoteNumber) override;
    bool appliesToChannel (int midiChannel) override;

    // True when there is sample data to play.
    bool hasSampleData() const noexcept { return sampleData != nullptr && sampleLength > 0; }

    const juce::String soundName;
    const std::shared_ptr<const juce::AudioBuffer<float>> sampleData;   // null when the source was empty
    const double sourceSampleRate;
    const juce::BigInteger noteSet;
    const int sampleLength;
    const int attackSamples;
    const int releaseSamples;
    const int rootNote;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TovraSamplerSound)
};
