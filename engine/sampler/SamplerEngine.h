#pragma once

#include "SamplerReverb.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <memory>

// The internal instrument: a juce::Synthesiser playing one of four embedded sampled instruments (cello,
// piano, saxophone, drums), followed by a reverb set for that instrument.
//
// Threads:
// - Message thread (or the host's thread that constructs/prepares the processor): construction,
//   selectInstrument, the loaders, loadInstrumentZone, setSampleRate. Never on the audio thread: they
//   decode audio and allocate.
// - Audio thread: renderBlock, or the same steps done directly on `synth`, `reverb` and `disabled`.
// - Each change that selectInstrument makes to the synthesiser's voices or sounds takes the synthesiser's
//   lock, which its rendering takes too; a block rendered in the middle of a selection plays no instrument
//   or part of the new one. Reverb parameters reach the audio thread through SamplerReverb's hand-over.
// - `disabled` is atomic: written by selectInstrument, read by the audio thread.
//
// Decoded recordings are shared through DecodedSampleCache: each is decoded once per process.
class SamplerEngine
{
public:
    // Instrument numbers of selectInstrument (the values of the synthSound parameter).
    enum Instrument
    {
        noInstrument = 0,
        cello = 1,
        piano = 2,
        saxophone = 3,
        drums = 4,
        inputThrough = 5,
        nothingLoaded = 6
    };

    static constexpr int numVoices = 10;

    SamplerEngine();
    ~SamplerEngine();

    // 1 to 4: that instrument, sampler switched on; 5: no instrument, sampler switched off; anything else:
    // no instrument, `disabled` unchanged.
    void selectInstrument (int n);

    // Decodes one embedded Ogg Vorbis recording into a TovraSamplerSound and adds it to `synth`. Data that
    // no reader opens leaves the zone out.
    void loadInstrumentZone (const void* data, int dataSize, const juce::BigInteger& notes, int rootNote,
                             double attackSeconds, double releaseSeconds, double maxSampleLengthSeconds);

    void loadCello();
    void loadPiano();
    void loadSaxophone();
    void loadDrums();

    // Not while the audio thread renders: call from the preparation.
    void setSampleRate (double rate);

    // Audio thread: the synthesiser renders `midi` into the buffer, then the reverb runs over it (stereo
    // over channels 0 and 1, or mono over channel 0). Nothing when `disabled`.
    void renderBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, int numSamples);

    std::atomic<bool> disabled { false };
    juce::SynthesiserSound::Ptr lastSound;   // the most recently loaded zone
    juce::AudioFormatManager formatManager;
    std::unique_ptr<juce::Synthesiser> synth;   // a SamplerSynthesiser: voice stealing without allocation
    std::unique_ptr<SamplerReverb> reverb;

private:
    struct Zone
    {
        const char* resourceName;   // the embedded recording, as BinaryData names it
        int lowestNote;
        int highestNote;   // inclusive
        int rootNote;
    };

    void addVoices (bool pitchBendEnabled);
    void setReverb (float damping, float wetLevel, float dryLevel, float width);
    void loadZones (const Zone* zones, int numZones);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SamplerEngine)
};
