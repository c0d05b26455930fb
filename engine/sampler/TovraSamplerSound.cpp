/*
 * Builds an immutable sample zone that keeps its decoded data only when a voice can read it
 * without running off the buffer. It also converts attack and release times to source samples and
 * answers which notes and channels the zone plays.
 */
#include "TovraSamplerSound.h"

#include <cmath>

namespace
{
// Sample data a voice can read safely: at least one channel and the played length plus the guard samples.
bool isPlayable (const DecodedSample& sample)
{
    // The four guard samples are required because a voice reads position + 1 while its position
    // can still equal the played length.
    return sample.data != nullptr && sample.length > 0 && sample.data->getNumChannels() > 0
        && sample.data->getNumSamples() >= sample.length + 4;
}

int secondsToSamples (double seconds, const DecodedSample& sample)
{
    // Rounded to the nearest sample at the source rate: 0.05 s at 44100 Hz gives 2205. Unplayable
    // data gives 0.
    return isPlayable (sample) ? (int) std::lround (seconds * sample.sampleRate) : 0;
}
} // namespace

TovraSamplerSound::TovraSamplerSound (const juce::String& name, juce::AudioFormatReader& source,
                                      const juce::BigInteger& notes, int root, double attackSeconds,
                                      double releaseSeconds, double maxSampleLengthSeconds)
    : TovraSamplerSound (name, decodeSample (source, maxSampleLengthSeconds), notes, root, attackSeconds,
                         releaseSeconds)
{
}

TovraSamplerSound::TovraSamplerSound (const juce::String& name, const DecodedSample& sample,
                                      const juce::BigInteger& notes, int root, double attackSeconds,
                                      double releaseSeconds)
    : soundName (name),
      sampleData (isPlayable (sample) ? sample.data : nullptr),
      sourceSampleRate (sample.sampleRate),
      noteSet (notes),
      sampleLength (isPlayable (sample) ? sample.length : 0),
      attackSamples (secondsToSamples (attackSeconds, sample)),
      releaseSamples (secondsToSamples (releaseSeconds, sample)),
      rootNote (root)
{
}

TovraSamplerSound::~TovraSamplerSound() = default;

bool TovraSamplerSound::appliesToNote (int midiNoteNumber)
{
    // Negative notes are refused before the bit lookup.
    return midiNoteNumber >= 0 && noteSet[midiNoteNumber];
}

bool TovraSamplerSound::appliesToChannel (int)
{
    return true;
}
