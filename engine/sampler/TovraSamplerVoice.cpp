/*
 * Plays one TovraSamplerSound, resampled by linear interpolation at a ratio set by the note's
 * distance from the zone's root. It has a linear attack, a linear release and an optional bend of
 * two semitones either way. startNote fixes the ratios and envelope steps, pitchWheelMoved moves
 * the ratio between them, and stopNote starts the release or ends the note. renderNextBlock adds
 * into the output until the envelope reaches zero or the position passes the played length.
 */
#include "TovraSamplerVoice.h"

#include "TovraSamplerSound.h"

#include <cmath>

TovraSamplerVoice::TovraSamplerVoice (bool bendEnabled) : pitchBendEnabled (bendEnabled) {}

TovraSamplerVoice::~TovraSamplerVoice() = default;

bool TovraSamplerVoice::canPlaySound (juce::SynthesiserSound* sound)
{
    return dynamic_cast<const TovraSamplerSound*> (sound) != nullptr;
}

void TovraSamplerVoice::startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound* s, int)
{
    auto* sound = dynamic_cast<const TovraSamplerSound*> (s);
    if (sound == nullptr)
        return;

    const double playbackRate = getSampleRate();

    // A zone without sample data, or a voice that was never given a sample rate, plays nothing.
    if (! sound->hasSampleData() || ! (playbackRate > 0.0))
    {
        clearCurrentNote();
        return;
    }

    // Example: a 44100 Hz recording played at 48000 Hz, note 60 on root 48, is 12 semitones up, so
    // the centre ratio is 2 * 0.91875 = 1.8375 source samples per output sample.
    const double rateRatio = sound->sourceSampleRate / playbackRate;
    const int semitones = midiNoteNumber - sound->rootNote;

    bendDownRatio = std::pow (2.0, (semitones - 2) / 12.0) * rateRatio;
    bendUpRatio = std::pow (2.0, (semitones + 2) / 12.0) * rateRatio;
    centreRatio = std::pow (2.0, semitones / 12.0) * rateRatio;
    pitchRatio = centreRatio;

    samplePosition = 0.0;
    leftGain = velocity;
    rightGain = velocity;

    inRelease = false;
    inAttack = sound->attackSamples > 0;
    if (inAttack)
    {
        envelopeLevel = 0.0f;
        attackIncrement = (float) (pitchRatio / sound->attackSamples);
    }
    else
    {
        envelopeLevel = 1.0f;
        attackIncrement = 0.0f;
    }

    // Fixed here: attack and release last a set number of source samples, whatever bends follow.
    releaseIncrement = sound->releaseSamples > 0 ? (float) -(pitchRatio / sound->releaseSamples) : -1.0f;
}

void TovraSamplerVoice::stopNote (float, bool allowTailOff)
{
    if (allowTailOff)
    {
        // The envelope keeps its current level, so a note released mid-attack fades from there.
        inAttack = false;
        inRelease = true;
    }
    else
    {
        clearCurrentNote();
    }
}

void TovraSamplerVoice::pitchWheelMoved (int newPitchWheelValue)
{
    if (! pitchBendEnabled)
        return;

    // Maps 0..16383 to -1..8191/8192, and the ratio moves linearly toward the bend limits. A new
    // note starts at the centre whatever the wheel's position, since startNote does not use the
    // wheel value it is given.
    const double x = (newPitchWheelValue - 8192) / 8192.0;
    if (x > 0.0)
        pitchRatio = centreRatio + x * (bendUpRatio - centreRatio);
    else
        pitchRatio = centreRatio + x * (centreRatio - bendDownRatio);
}

void TovraSamplerVoice::controllerMoved (int, int) {}

void TovraSamplerVoice::renderNextBlock (juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples)
{
    auto* sound = dynamic_cast<const TovraSamplerSound*> (getCurrentlyPlayingSound().get());
    if (sound == nullptr || outputBuffer.getNumChannels() == 0)
        return;

    if (! sound->hasSampleData())
    {
        clearCurrentNote();
        return;
    }

    const auto& data = *sound->sampleData;
    const float* inL = data.getReadPointer (0);
    const float* inR = data.getNumChannels() > 1 ? data.getReadPointer (1) : nullptr;

    float* outL = outputBuffer.getWritePointer (0, startSample);
    float* outR = outputBuffer.getNumChannels() > 1 ? outputBuffer.getWritePointer (1, startSample) : nullptr;

    for (int i = 0; i < numSamples; ++i)
    {
        // At position 10.25 the output is 0.75 of sample 10 plus 0.25 of sample 11.
        const auto pos = (int) samplePosition;
        const auto alpha = (float) (samplePosition - pos);
        const float invAlpha = 1.0f - alpha;

        float l = inL[pos] * invAlpha + inL[pos + 1] * alpha;
        float r = inR != nullptr ? inR[pos] * invAlpha + inR[pos + 1] * alpha : l;

        l *= leftGain;
        r *= rightGain;

        if (inAttack)
        {
            l *= envelopeLevel;
            r *= envelopeLevel;
            envelopeLevel += attackIncrement;

            if (envelopeLevel >= 1.0f)
            {
                envelopeLevel = 1.0f;
                inAttack = false;
            }
        }
        else if (inRelease)
        {
            l *= envelopeLevel;
            r *= envelopeLevel;
            envelopeLevel += releaseIncrement;

            if (envelopeLevel <= 0.0f)
            {
                stopNote (0.0f, false);
                return;
            }
        }

        if (outR != nullptr)
        {
            outL[i] += l;
            outR[i] += r;
        }
        else
        {
            outL[i] += (l + r) * 0.5f;
        }

        // A wheel move changes the ratio from the next sample on. A position equal to sampleLength
        // still plays, reading its neighbour from the zeroed guard samples.
        samplePosition += pitchRatio;

        // Written so that a position that is not a number also ends the note.
        if (! (samplePosition <= sound->sampleLength))
        {
            stopNote (0.0f, false);
            return;
        }
    }
}
