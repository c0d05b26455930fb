// The engine: what each selection leaves in the synthesiser, which zone a note plays and at what pitch
// (measured on the rendered audio), the drums, and zones whose data does not open.

#include "SamplerTestSupport.h"

#include "BinaryData.h"
#include "DecodedSample.h"
#include "SamplerEngine.h"
#include "SamplerSynthesiser.h"
#include "TovraSamplerSound.h"
#include "TovraSamplerVoice.h"

#include <gtest/gtest.h>

namespace
{
using sampler_test::centsBetween;
using sampler_test::interpolated;
using sampler_test::measureFrequency;
using sampler_test::midiNoteFrequency;

// Tests the sampler engine against its embedded recordings: the voices, sounds and reverb settings
// each instrument number leaves in the synthesiser, which zone serves a note and how far it is
// transposed, and the drum kit. It also covers zones whose data is broken or truncated, and how
// renderBlock treats buffer sizes. EngineFixture sets the engine to the fixed 44100 Hz rate held
// here and renders single notes from a clean start. differenceFromZone compares output with a
// direct resampling of the decoded zone, and pitchOf measures the heard frequency. The last test
// requires SamplerSynthesiser to render bit-identically to juce::Synthesiser for the same random
// note stream.
constexpr double rate = 44100.0;

// Decodes an embedded recording through the shared cache with the same 10.0 argument the zones in
// these tests use, and returns the cached result by value.
DecodedSample decodedResource (const char* data, int size)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    return *DecodedSampleCache::instance().getOrDecode (formats, data, size, 10.0);
}

struct EngineFixture : ::testing::Test
{
    EngineFixture() { engine.setSampleRate (rate); }

    // The synthesiser alone (no reverb) playing one note from the start of the buffer, every earlier note
    // cut off first.
    juce::AudioBuffer<float> playNote (int note, int numSamples, float velocity = 1.0f, int pitchWheel = -1)
    {
        // Every voice is cut off without a tail-off, so nothing from the previous note leaks into
        // this buffer.
        engine.synth->allNotesOff (0, false);
        juce::AudioBuffer<float> out (2, numSamples);
        out.clear();
        juce::MidiBuffer midi;
        // A given wheel value is sent both before the note-on and one sample after it, so the
        // voice sees the wheel when it starts and while it plays.
        if (pitchWheel >= 0)
            midi.addEvent (juce::MidiMessage::pitchWheel (1, pitchWheel), 0);
        midi.addEvent (juce::MidiMessage::noteOn (1, note, velocity), 0);
        if (pitchWheel >= 0)
            midi.addEvent (juce::MidiMessage::pitchWheel (1, pitchWheel), 1);
        engine.synth->renderNextBlock (out, midi, 0, numSamples);
        return out;
    }

    // Largest difference between the rendered note and `zone` read directly at `semitones` from its root.
    static float differenceFromZone (const juce::AudioBuffer<float>& out, const DecodedSample& zone, int semitones)
    {
        // This is the read step through the zone per output sample: the transposition ratio times
        // the zone's rate over the output rate. For example, 5 semitones up on a 44100 Hz zone
        // gives about 1.335.
        const double ratio = std::pow (2.0, semitones / 12.0) * zone.sampleRate / rate;
        const int zoneChannels = zone.data->getNumChannels();
        float worst = 0.0f;
        double position = 0.0;
        // The loop stops at the end of the output or of the zone, whichever comes first, so only
        // samples the zone covers are compared.
        for (int i = 0; i < out.getNumSamples() && position <= zone.length; ++i, position += ratio)
            for (int ch = 0; ch < 2; ++ch)
                worst = std::max (worst, std::abs (out.getSample (ch, i)
                                                   - interpolated (*zone.data, std::min (ch, zoneChannels - 1), position)));
        return worst;
    }

    static double pitchOf (const juce::AudioBuffer<float>& out, double expectedHz)
    {
        // Measurement skips the first 0.4 s, reads one second, and searches only within a factor
        // of 1.5 either side of the expected pitch.
        const int start = (int) (0.4 * rate), length = (int) (1.0 * rate);
        return measureFrequency (out.getReadPointer (0, start), length, rate, expectedHz / 1.5, expectedHz * 1.5);
    }

    SamplerEngine engine;
};

using SamplerSelection = EngineFixture;

TEST_F (SamplerSelection, EachInstrumentMakesTenVoicesAndFourSoundsWithItsReverb)
{
    // These are the expected reverb settings for instruments 1 to 4, and whether each one bends;
    // the drums at 4 do not.
    struct Case { int n; float damping, wet, dry, width; bool bends; };
    for (auto c : { Case { 1, 0.8f, 0.1f, 0.5f, 0.5f, true },
                    Case { 2, 0.0f, 0.3f, 0.6f, 1.0f, true },
                    Case { 3, 0.2f, 0.25f, 0.6f, 0.8f, true },
                    Case { 4, 0.6f, 0.1f, 0.6f, 0.8f, false } })
    {
        SCOPED_TRACE (c.n);
        engine.selectInstrument (5);   // switched off first: a tonal or drum selection switches it on
        engine.selectInstrument (c.n);

        EXPECT_EQ (engine.synth->getNumVoices(), 10);
        EXPECT_EQ (engine.synth->getNumSounds(), 4);
        EXPECT_FALSE (engine.disabled);
        // lastSound must be the sound at index 3, the fourth one added.
        EXPECT_EQ (engine.lastSound.get(), engine.synth->getSound (3).get());

        const auto& p = engine.reverb->getParameters();
        EXPECT_FLOAT_EQ (p.roomSize, 0.5f);
        EXPECT_FLOAT_EQ (p.damping, c.damping);
        EXPECT_FLOAT_EQ (p.wetLevel, c.wet);
        EXPECT_FLOAT_EQ (p.dryLevel, c.dry);
        EXPECT_FLOAT_EQ (p.width, c.width);
        EXPECT_FLOAT_EQ (p.freezeMode, 0.0f);

        // Bend on the tonal instruments only: the wheel at its top moves a playing note's pitch.
        engine.synth->noteOn (1, 60, 1.0f);
        // The test relies on voice 0 having taken the note just started.
        auto* voice = dynamic_cast<TovraSamplerVoice*> (engine.synth->getVoice (0));
        ASSERT_NE (voice, nullptr);
        const double before = voice->getPitchRatio();
        engine.synth->handlePitchWheel (1, 16383);
        // The pitch ratio must move under full wheel exactly when the case says bends are on.
        EXPECT_EQ (voice->getPitchRatio() != before, c.bends);
    }
}

TEST_F (SamplerSelection, SelectionsWithoutAnInstrumentKeepTheSwitchAndTheReverb)
{
    engine.selectInstrument (1);
    const auto celloReverb = engine.reverb->getParameters();

    struct Step { int n; bool disabledAfter; };
    // Numbers 0, 6, 7 and -1 empty the synthesiser and keep the switch as it was, while 5 empties
    // it and switches the engine off. None of them touches the reverb.
    for (auto step : { Step { 6, false }, Step { 0, false }, Step { 7, false }, Step { -1, false },
                       Step { 5, true }, Step { 0, true }, Step { 6, true }, Step { 5, true } })
    {
        SCOPED_TRACE (step.n);
        engine.selectInstrument (step.n);
        EXPECT_EQ (engine.synth->getNumVoices(), 0);
        EXPECT_EQ (engine.synth->getNumSounds(), 0);
        EXPECT_EQ ((bool) engine.disabled, step.disabledAfter);
        EXPECT_FLOAT_EQ (engine.reverb->getParameters().damping, celloReverb.damping);
        EXPECT_FLOAT_EQ (engine.reverb->getParameters().wetLevel, celloReverb.wetLevel);
    }

    // A tonal selection switches the engine back on.
    engine.selectInstrument (2);
    EXPECT_FALSE (engine.disabled);
}

TEST_F (SamplerSelection, RepeatedSelectionsShareTheDecodedSamplesWithoutChangingThem)
{
    engine.selectInstrument (2);
    auto* first = dynamic_cast<TovraSamplerSound*> (engine.synth->getSound (1).get());
    ASSERT_NE (first, nullptr);
    // This is the pointer to zone 1's decoded buffer; a second engine must hold the very same
    // pointer.
    const auto sharedData = first->sampleData;

    SamplerEngine other;
    other.selectInstrument (2);
    auto* second = dynamic_cast<TovraSamplerSound*> (other.synth->getSound (1).get());
    ASSERT_NE (second, nullptr);
    EXPECT_EQ (second->sampleData, sharedData);

    // A fresh decode of the same recording gives the same samples the shared data holds.
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    auto reader = createOggReader (formats, BinaryData::p_2_ogg, BinaryData::p_2_oggSize);
    ASSERT_NE (reader, nullptr);
    // A decode done outside the cache, for a byte-for-byte comparison over both channels.
    const auto fresh = decodeSample (*reader, 10.0);
    ASSERT_EQ (fresh.length, second->sampleLength);
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ (0, std::memcmp (fresh.data->getReadPointer (ch), sharedData->getReadPointer (ch),
                                   sizeof (float) * (size_t) fresh.data->getNumSamples()));
}

using SamplerZones = EngineFixture;

TEST_F (SamplerZones, PianoNotesPlayTheirZoneTransposedFromItsRoot)
{
    engine.selectInstrument (2);
    const auto p1 = decodedResource (BinaryData::p_1_ogg, BinaryData::p_1_oggSize);
    const auto p2 = decodedResource (BinaryData::p_2_ogg, BinaryData::p_2_oggSize);
    // 1.5 s is long enough for pitchOf, which reads from 0.4 s to 1.4 s.
    const int length = (int) (1.5 * rate);

    const auto at60 = playNote (60, length);
    const auto at59 = playNote (59, length);
    const auto at53 = playNote (53, length);

    // Which zone and by how much: the output is the zone read at the transposed rate.
    EXPECT_LT (differenceFromZone (at60, p2, 0), 1.0e-5f);
    EXPECT_LT (differenceFromZone (at59, p2, -1), 1.0e-5f);
    EXPECT_LT (differenceFromZone (at53, p1, 5), 1.0e-5f);
    // This negative check shows the zone choice, not just the pitch: note 53 built from p_2
    // transposed down seven must differ far beyond the tolerance.
    EXPECT_GT (differenceFromZone (at53, p2, -7), 1.0e-2f) << "note 53 must not come from p_2";

    // And what a listener hears: the pitches.
    const double f60 = pitchOf (at60, midiNoteFrequency (60));
    EXPECT_NEAR (centsBetween (f60, midiNoteFrequency (60)), 0.0, 10.0);
    // 59 is measured against the measured 60 rather than an absolute frequency, which checks the
    // semitone step to within 1 cent.
    EXPECT_NEAR (centsBetween (pitchOf (at59, midiNoteFrequency (59)), f60), -100.0, 1.0);
    EXPECT_NEAR (centsBetween (pitchOf (at53, midiNoteFrequency (53)), midiNoteFrequency (53)), 0.0, 10.0);
}

TEST_F (SamplerZones, TonalZoneBoundariesFollowTheNoteRanges)
{
    struct Case { int note; int zone; };
    for (int n : { 1, 2, 3 })
    {
        engine.selectInstrument (n);
        // The zone edges at 53/54, 65/66 and 77/78 and both ends of the MIDI range are tested;
        // each note must fall in exactly one of the four sounds.
        for (auto c : { Case { 0, 0 }, Case { 53, 0 }, Case { 54, 1 }, Case { 65, 1 }, Case { 66, 2 },
                        Case { 77, 2 }, Case { 78, 3 }, Case { 127, 3 } })
            for (int s = 0; s < 4; ++s)
                EXPECT_EQ (engine.synth->getSound (s)->appliesToNote (c.note), s == c.zone)
                    << "instrument " << n << " note " << c.note << " zone " << s;
    }
}

TEST_F (SamplerZones, DrumsPlayTheirHitsAndIgnoreThePitchWheel)
{
    engine.selectInstrument (4);
    const int length = 44100;

    // Notes between and below the hits must render as pure silence.
    for (int note : { 61, 63, 65, 59, 0 })
        EXPECT_EQ (playNote (note, 4096).getMagnitude (0, 4096), 0.0f) << "note " << note << " has no sound";

    struct Case { int note; const char* data; int size; int root; };
    // Each hit plays untransposed at its own note. The crash also serves notes above 66,
    // transposed from root 66: note 67 plays one semitone up and note 100 plays 34 semitones up.
    for (auto c : { Case { 60, BinaryData::kick_ogg, BinaryData::kick_oggSize, 60 },
                    Case { 62, BinaryData::snare_ogg, BinaryData::snare_oggSize, 62 },   // 48000 Hz source
                    Case { 64, BinaryData::hat_ogg, BinaryData::hat_oggSize, 64 },       // mono
                    Case { 66, BinaryData::crash_ogg, BinaryData::crash_oggSize, 66 },
                    Case { 67, BinaryData::crash_ogg, BinaryData::crash_oggSize, 66 },   // crash a semitone up
                    Case { 100, BinaryData::crash_ogg, BinaryData::crash_oggSize, 66 } })
    {
        SCOPED_TRACE (c.note);
        const auto zone = decodedResource (c.data, c.size);
        const auto plain = playNote (c.note, length);
        EXPECT_LT (differenceFromZone (plain, zone, c.note - c.root), 1.0e-5f);

        // Full wheel must not change a drum's output at all, bit for bit.
        const auto wheeled = playNote (c.note, length, 1.0f, 16383);
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_EQ (0, std::memcmp (plain.getReadPointer (ch), wheeled.getReadPointer (ch), sizeof (float) * length));
    }
}

TEST_F (SamplerZones, HeldNoteEndsWhenItsTenSecondsRunOut)
{
    engine.selectInstrument (1);
    // A note is held for 10.2 s. Sound must still be present from 9.9 s, and the output must be
    // exactly silent from two samples past 10 s.
    auto out = playNote (60, (int) (10.2 * rate));
    EXPECT_EQ (engine.synth->getVoice (0)->isVoiceActive(), false);
    EXPECT_GT (out.getMagnitude (0, (int) (9.9 * rate), 1000), 0.0f);
    EXPECT_EQ (out.getMagnitude (0, (int) (10.0 * rate) + 2, (int) (0.1 * rate)), 0.0f);
}

using SamplerMissingResource = EngineFixture;

TEST_F (SamplerMissingResource, DataThatDoesNotOpenLeavesTheZoneOut)
{
    engine.selectInstrument (2);
    // A copy is kept so the test can show that failed loads leave lastSound unchanged.
    const auto previousLast = engine.lastSound;

    const char garbage[] = "this is not an Ogg Vorbis stream at all";
    juce::BigInteger notes;
    notes.setRange (0, 128, true);

    // Four inputs that cannot open: text, a null pointer, zero size and negative size. None of
    // them may add a sound.
    engine.loadInstrumentZone (garbage, (int) sizeof (garbage), notes, 60, 0.0, 0.05, 10.0);
    engine.loadInstrumentZone (nullptr, 1000, notes, 60, 0.0, 0.05, 10.0);
    engine.loadInstrumentZone (BinaryData::p_1_ogg, 0, notes, 60, 0.0, 0.05, 10.0);
    engine.loadInstrumentZone (BinaryData::p_1_ogg, -5, notes, 60, 0.0, 0.05, 10.0);

    EXPECT_EQ (engine.synth->getNumSounds(), 4);
    EXPECT_EQ (engine.lastSound, previousLast);
}

TEST_F (SamplerMissingResource, TruncatedRecordingNeverMakesAVoiceReadMissingData)
{
    engine.selectInstrument (0);
    engine.selectInstrument (4);   // voices without bend
    // Sounds are cleared so that only the truncated zones loaded below are inspected.
    engine.synth->clearSounds();

    juce::BigInteger notes;
    notes.setRange (0, 128, true);
    // The same recording is cut to four sizes. Any cut that loads must hold at least four samples
    // beyond its stated length, so reads a few samples past that length stay inside the buffer.
    for (int size : { 10, 200, 4000, 20000 })
        engine.loadInstrumentZone (BinaryData::cello_2_ogg, size, notes, 60, 0.0, 0.05, 10.0);

    for (int s = 0; s < engine.synth->getNumSounds(); ++s)
    {
        auto* sound = dynamic_cast<TovraSamplerSound*> (engine.synth->getSound (s).get());
        ASSERT_NE (sound, nullptr);
        if (sound->hasSampleData())
        {
            EXPECT_GE (sound->sampleData->getNumSamples(), sound->sampleLength + 4);
        }
    }

    const auto out = playNote (60, (int) (0.5 * rate));
    for (int i = 0; i < out.getNumSamples(); ++i)
        ASSERT_TRUE (std::isfinite (out.getSample (0, i)));
}

using SamplerRenderBlock = EngineFixture;

TEST_F (SamplerRenderBlock, SwitchedOffEngineLeavesTheBufferAlone)
{
    engine.selectInstrument (2);
    // Selecting 5 after the piano switches the engine off. renderBlock must then leave the input
    // values, 0.25 and -0.25, untouched even with a note-on.
    engine.selectInstrument (5);

    juce::AudioBuffer<float> buffer (2, 256);
    for (int i = 0; i < 256; ++i)
        buffer.setSample (0, i, 0.25f), buffer.setSample (1, i, -0.25f);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 0);

    engine.renderBlock (buffer, midi, 256);
    EXPECT_EQ (buffer.getSample (0, 100), 0.25f);
    EXPECT_EQ (buffer.getSample (1, 200), -0.25f);
}

TEST_F (SamplerRenderBlock, RendersMonoAndStereoAndNeverPastTheBuffer)
{
    engine.selectInstrument (2);
    for (int channels : { 1, 2, 3 })
    {
        SCOPED_TRACE (channels);
        juce::AudioBuffer<float> buffer (channels, 512);
        buffer.clear();
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 0);
        // The length passed exceeds the 512-sample buffer. Rendering must stay within it and still
        // sound on channel 0 for one, two and three channels.
        engine.renderBlock (buffer, midi, 4096);   // more than the buffer holds
        EXPECT_GT (buffer.getMagnitude (0, 0, 512), 0.01f);
        engine.synth->allNotesOff (0, false);
    }
}
} // namespace

namespace
{
// Both synthesisers get ten voices and the engine's piano sounds and are fed identical MIDI; their
// output must be identical.
TEST (SamplerSynthesiserStealing, ChoosesTheSameVoicesAsJuceSynthesiser)
{
    SamplerEngine engine;
    engine.selectInstrument (2);

    juce::Synthesiser reference;
    SamplerSynthesiser ours;
    for (juce::Synthesiser* synth : { &reference, static_cast<juce::Synthesiser*> (&ours) })
    {
        synth->setCurrentPlaybackSampleRate (44100.0);
        for (int v = 0; v < 10; ++v)
            synth->addVoice (new TovraSamplerVoice (true));
        for (int s = 0; s < engine.synth->getNumSounds(); ++s)
            synth->addSound (engine.synth->getSound (s));
    }

    // A fixed seed makes any divergence repeat. Each block holds six random events on notes 36 to
    // 95 at random times, each a note-off one time in three and otherwise a note-on.
    juce::Random random (7);
    juce::AudioBuffer<float> a (2, 128), b (2, 128);
    for (int block = 0; block < 400; ++block)
    {
        juce::MidiBuffer midi;
        for (int e = 0; e < 6; ++e)
        {
            const int note = 36 + random.nextInt (60), time = random.nextInt (128);
            if (random.nextInt (3) == 0)
                midi.addEvent (juce::MidiMessage::noteOff (1, note), time);
            else
                midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.1f + 0.9f * random.nextFloat()), time);
        }
        // Every 50 blocks the sustain pedal changes: down at multiples of 100 and up at the blocks
        // in between.
        if (block % 50 == 0)
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, block % 100 == 0 ? 127 : 0), 0);   // sustain

        a.clear();
        b.clear();
        reference.renderNextBlock (a, midi, 0, 128);
        ours.renderNextBlock (b, midi, 0, 128);
        // Each block is compared bit for bit; the first mismatch ends the test and reports its
        // block number.
        for (int ch = 0; ch < 2; ++ch)
            ASSERT_EQ (0, std::memcmp (a.getReadPointer (ch), b.getReadPointer (ch), sizeof (float) * 128))
                << "block " << block;
    }
}
} // namespace
