/*
 * Switches the internal sampler between four embedded instruments and renders it. selectInstrument
 * empties the synthesiser, adds fresh voices, sets the instrument's reverb and loads its zones.
 * loadZones first decodes all of a set's recordings at once through DecodedSampleCache, then
 * builds one sound per zone from the cached results. renderBlock runs the synthesiser and then the
 * reverb over the same block, and does nothing while the sampler is switched off.
 */
#include "SamplerEngine.h"

#include "DecodedSample.h"
#include "SamplerSynthesiser.h"
#include "TovraSamplerSound.h"
#include "TovraSamplerVoice.h"

#include "BinaryData.h"

namespace
{
constexpr double zoneAttackSeconds = 0.0;
constexpr double zoneReleaseSeconds = 0.05;
constexpr double zoneMaxLengthSeconds = 10.0;
constexpr int highestMidiNote = 127;
constexpr int maxZones = 4;
} // namespace

SamplerEngine::SamplerEngine()
    : synth (std::make_unique<SamplerSynthesiser>()),
      reverb (std::make_unique<SamplerReverb>())
{
    formatManager.registerBasicFormats();
}

SamplerEngine::~SamplerEngine() = default;   // reverb, synth, formats, then lastSound (reverse member order)

void SamplerEngine::selectInstrument (int n)
{
    // Voices are cleared before sounds, and both before any loader runs, so a selection never adds
    // to the old instrument. noInstrument and nothingLoaded end here with an empty synthesiser.
    synth->clearVoices();
    synth->clearSounds();

    switch (n)
    {
        case cello:     addVoices (true);  loadCello();     disabled = false; break;
        case piano:     addVoices (true);  loadPiano();     disabled = false; break;
        case saxophone: addVoices (true);  loadSaxophone(); disabled = false; break;
        // Drum voices ignore the pitch wheel, so each hit keeps its recorded pitch.
        case drums:     addVoices (false); loadDrums();     disabled = false; break;
        case inputThrough: disabled = true; break;
        default: break;
    }
}

void SamplerEngine::addVoices (bool pitchBendEnabled)
{
    for (int i = 0; i < numVoices; ++i)
        synth->addVoice (new TovraSamplerVoice (pitchBendEnabled));
}

void SamplerEngine::setReverb (float damping, float wetLevel, float dryLevel, float width)
{
    auto parameters = reverb->getParameters();
    parameters.damping = damping;
    parameters.wetLevel = wetLevel;
    parameters.dryLevel = dryLevel;
    parameters.width = width;
    reverb->setParameters (parameters);
}

void SamplerEngine::loadZones (const Zone* zones, int numZones)
{
    // A recording missing from the build has no data: its zone is left out.
    DecodedSampleCache::Request requests[maxZones] {};
    // Clamped so the fixed request array is never overrun; every loader passes four.
    numZones = juce::jmin (numZones, maxZones);
    for (int i = 0; i < numZones; ++i)
    {
        int size = 0;
        const char* data = BinaryData::getNamedResource (zones[i].resourceName, size);
        // A missing resource gives a null pointer and size 0. The parallel decode skips it and
        // getOrDecode refuses it, so that zone gets no sound.
        requests[i] = { data, data != nullptr ? size : 0 };
    }

    DecodedSampleCache::instance().decodeInParallel (formatManager, requests, numZones, zoneMaxLengthSeconds);

    for (int i = 0; i < numZones; ++i)
    {
        juce::BigInteger notes;
        // setRange takes a start and a count: bounds 54 to 65 give 12 notes, and the drum zone 60
        // to 60 gives one.
        notes.setRange (zones[i].lowestNote, zones[i].highestNote - zones[i].lowestNote + 1, true);
        loadInstrumentZone (requests[i].data, requests[i].dataSize, notes, zones[i].rootNote, zoneAttackSeconds,
                            zoneReleaseSeconds, zoneMaxLengthSeconds);
    }
}

void SamplerEngine::loadCello()
{
    setReverb (0.8f, 0.1f, 0.5f, 0.5f);
    // Each zone plays its recording unshifted at the root note and shifted elsewhere: in the first
    // zone, note 53 sounds five semitones above the recording and note 0 four octaves below.
    const Zone zones[] = {
        { "cello_1_ogg", 0, 53, 48 },
        { "cello_2_ogg", 54, 65, 60 },
        { "cello_3_ogg", 66, 77, 72 },
        { "cello_4_ogg", 78, highestMidiNote, 84 },
    };
    loadZones (zones, 4);
}

void SamplerEngine::loadPiano()
{
    setReverb (0.0f, 0.3f, 0.6f, 1.0f);
    const Zone zones[] = {
        { "p_1_ogg", 0, 53, 48 },
        { "p_2_ogg", 54, 65, 60 },
        { "p_3_ogg", 66, 77, 72 },
        { "p_4_ogg", 78, highestMidiNote, 84 },
    };
    loadZones (zones, 4);
}

void SamplerEngine::loadSaxophone()
{
    setReverb (0.2f, 0.25f, 0.6f, 0.8f);
    const Zone zones[] = {
        { "s_1_ogg", 0, 53, 48 },
        { "s_2_ogg", 54, 65, 60 },
        { "s_3_ogg", 66, 77, 72 },
        { "s_4_ogg", 78, highestMidiNote, 84 },
    };
    loadZones (zones, 4);
}

void SamplerEngine::loadDrums()
{
    setReverb (0.6f, 0.1f, 0.6f, 0.8f);
    const Zone zones[] = {
        { "kick_ogg", 60, 60, 60 },
        { "snare_ogg", 62, 62, 62 },
        { "hat_ogg", 64, 64, 64 },
        { "crash_ogg", 66, highestMidiNote, 66 },
    };
    loadZones (zones, 4);
}

void SamplerEngine::loadInstrumentZone (const void* data, int dataSize, const juce::BigInteger& notes, int rootNote,
                                        double attackSeconds, double releaseSeconds, double maxSampleLengthSeconds)
{
    // When the parallel decode in loadZones succeeded, this is a cache lookup; data whose decode
    // failed there is tried once more here.
    auto decoded = DecodedSampleCache::instance().getOrDecode (formatManager, data, dataSize,
                                                               maxSampleLengthSeconds);
    if (! decoded.has_value())
        return;   // no reader for this data: the zone is left out

    auto* sound = new TovraSamplerSound ("Voice", *decoded, notes, rootNote, attackSeconds, releaseSeconds);
    // lastSound holds its own reference, so this zone outlives a later clearSounds.
    lastSound = sound;
    synth->addSound (sound);
}

void SamplerEngine::setSampleRate (double rate)
{
    synth->setCurrentPlaybackSampleRate (rate);
}

void SamplerEngine::renderBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, int numSamples)
{
    // A switched-off sampler leaves the buffer as it came in.
    if (disabled)
        return;

    numSamples = juce::jmin (numSamples, buffer.getNumSamples());   // never past the buffer's end
    synth->renderNextBlock (buffer, midi, 0, numSamples);

    // The reverb runs on every enabled block, even one with no notes, so its tail continues after
    // the voices stop.
    if (buffer.getNumChannels() >= 2)
        reverb->processStereo (buffer.getWritePointer (0), buffer.getWritePointer (1), numSamples);
    else if (buffer.getNumChannels() == 1)
        reverb->processMono (buffer.getWritePointer (0), numSamples);
}
