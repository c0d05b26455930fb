#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Plays a TovraSamplerSound at the pitch of a MIDI note: linear interpolation, velocity gain, linear attack
// and release, and (when enabled) a pitch bend of two semitones each way.
//
// Threads: constructed on the message thread before juce::Synthesiser::addVoice. Every other call comes from
// the synthesiser's rendering on the audio thread, under the synthesiser's lock. Rendering allocates
// nothing and takes no lock of its own.
class TovraSamplerVoice : public juce::SynthesiserVoice
{
public:
    explicit TovraSamplerVoice (bool pitchBendEnabled);
    ~TovraSamplerVoice() override;

    bool canPlaySound (juce::SynthesiserSound*) override;
    void startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound*, int currentPitchWheelPosition) override;
    void stopNote (float velocity, bool allowTailOff) override;
    void pitchWheelMoved (int newPitchWheelValue) override;
    void controllerMoved (int controllerNumber, int newControllerValue) override;
    void renderNextBlock (juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples) override;
    using juce::SynthesiserVoice::renderNextBlock;

    // Read-only views for tests and diagnostics.
    double getPitchRatio() const noexcept { return pitchRatio; }
    double getSamplePosition() const noexcept { return samplePosition; }
    float getEnvelopeLevel() const noexcept { return envelopeLevel; }

private:
    double pitchRatio = 0.0;       // source samples advanced per output sample
    double bendUpRatio = 0.0;      // two semitones above the note
    double bendDownRatio = 0.0;    // two semitones below the note
    double centreRatio = 0.0;      // the note without bend
    double samplePosition = 0.0;   // read position in source samples
    float leftGain = 0.0f;
    float rightGain = 0.0f;
    float envelopeLevel = 0.0f;
    float attackIncrement = 0.0f;
    float releaseIncrement = 0.0f;
    bool inAttack = false;
    bool inRelease = false;
    const bool pitchBendEnabled;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TovraSamplerVoice)
};
