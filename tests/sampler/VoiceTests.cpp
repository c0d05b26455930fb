// The voice's arithmetic, observed through a synthesiser with one voice: read ratio and interpolation,
// velocity gain, channel mixing, attack and release lengths, bend limits and the end of the sample.

#include "SamplerTestSupport.h"

#include "TovraSamplerSound.h"
#include "TovraSamplerVoice.h"

#include <gtest/gtest.h>

namespace
{
using sampler_test::BufferReader;
using sampler_test::interpolated;

// The sound's root: at this note with equal source and playback rates the read ratio is 1.
constexpr int rootNote = 60;

// Seeded juce::Random makes the noise the same on every run. Values lie in [-0.5, 0.5), and the
// channels differ, so a channel mix-up changes the output.
juce::AudioBuffer<float> noiseSample (int channels, int length, int seed = 1)
{
    juce::Random random (seed);
    juce::AudioBuffer<float> data (channels, length);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < length; ++i)
            data.setSample (ch, i, random.nextFloat() - 0.5f);
    return data;
}

// A constant input makes each output sample equal to 0.5 times the voice's gain, so envelope
// shapes can be read straight from the output.
juce::AudioBuffer<float> constantSample (int length, float value)
{
    juce::AudioBuffer<float> data (1, length);
    data.clear();
    for (int i = 0; i < length; ++i)
        data.setSample (0, i, value);
    return data;
}

// A synthesiser with one voice and one sound made from `source`.
struct OneVoiceSynth
{
    // The sound covers all 128 notes. Synthesiser::addVoice takes ownership of the voice, and the
    // sound is held by its reference-counted pointer. The reader is destroyed when this
    // constructor returns, so the sound only sees it during construction.
    OneVoiceSynth (const juce::AudioBuffer<float>& source, double sourceRate, double playbackRate = 44100.0,
                   double attackSeconds = 0.0, double releaseSeconds = 0.05, bool pitchBend = true,
                   double maxSeconds = 10.0)
    {
        BufferReader reader (source, sourceRate);
        juce::BigInteger notes;
        notes.setRange (0, 128, true);
        sound = new TovraSamplerSound ("Voice", reader, notes, rootNote, attackSeconds, releaseSeconds, maxSeconds);
        voice = new TovraSamplerVoice (pitchBend);
        synth.addVoice (voice);
        synth.addSound (sound);
        // A playback rate of 0 skips setting the rate, leaving the synthesiser without one.
        if (playbackRate > 0.0)
            synth.setCurrentPlaybackSampleRate (playbackRate);
    }

    // Renders with an empty MidiBuffer; the tests start notes by calling noteOn on the synthesiser
    // beforehand.
    juce::AudioBuffer<float> render (int numSamples, int channels = 2)
    {
        juce::AudioBuffer<float> out (channels, numSamples);
        out.clear();
        juce::MidiBuffer noMidi;
        synth.renderNextBlock (out, noMidi, 0, numSamples);
        return out;
    }

    juce::Synthesiser synth;
    // Non-owning pointers kept so tests can inspect the voice and sound.
    TovraSamplerVoice* voice = nullptr;
    TovraSamplerSound* sound = nullptr;
};

// Index of the last sample that is not zero, or -1.
int lastNonZero (const juce::AudioBuffer<float>& buffer, int channel = 0)
{
    // Scans backwards from the end so the first hit is the last audible sample.
    for (int i = buffer.getNumSamples() - 1; i >= 0; --i)
        if (buffer.getSample (channel, i) != 0.0f)
            return i;
    return -1;
}

struct RatioCase
{
    int note;
    double sourceRate;
    double playbackRate;
};

class VoiceReadRatio : public ::testing::TestWithParam<RatioCase>
{
};

TEST_P (VoiceReadRatio, ReadsTheSampleAtTheRatioOfNoteAndRatesWithLinearInterpolation)
{
    const auto c = GetParam();
    const auto data = noiseSample (2, 4000);
    OneVoiceSynth rig (data, c.sourceRate, c.playbackRate);

    rig.synth.noteOn (1, c.note, 1.0f);
    const auto out = rig.render (512);

    // Examples: note 72 at equal rates gives 2; note 62 at 48000 to 44100 gives 2^(2/12) × 1.0884
    // ≈ 1.2217; note 60 played at 96000 gives ≈ 0.459. At most 512 × 2 = 1024 positions are read,
    // well inside 4000 samples.
    const double ratio = std::pow (2.0, (c.note - rootNote) / 12.0) * c.sourceRate / c.playbackRate;
    double position = 0.0;
    for (int i = 0; i < out.getNumSamples(); ++i, position += ratio)
        for (int ch = 0; ch < 2; ++ch)
            ASSERT_NEAR (out.getSample (ch, i), interpolated (data, ch, position), 1.0e-6f) << "sample " << i;

    // After 512 output samples the read position must have advanced by exactly 512 steps of the
    // ratio.
    EXPECT_NEAR (rig.voice->getSamplePosition(), 512 * ratio, 1.0e-6);
}

INSTANTIATE_TEST_SUITE_P (Notes, VoiceReadRatio,
                          ::testing::Values (RatioCase { 60, 44100, 44100 },    // one source sample per output sample
                                             RatioCase { 72, 44100, 44100 },    // an octave up: two
                                             RatioCase { 53, 44100, 44100 },    // fractional, below the root
                                             RatioCase { 67, 44100, 44100 },    // fractional, above
                                             RatioCase { 62, 48000, 44100 },    // source rate above playback
                                             RatioCase { 60, 44100, 96000 }));  // playback rate above source

TEST (SamplerVoice, VelocityScalesBothChannels)
{
    const auto data = noiseSample (2, 2000);
    OneVoiceSynth rig (data, 44100);
    // At the root with equal rates and no attack, each output sample is a source sample times the
    // velocity.
    rig.synth.noteOn (1, rootNote, 0.25f);
    const auto out = rig.render (100);

    for (int i = 0; i < 100; ++i)
        for (int ch = 0; ch < 2; ++ch)
            ASSERT_FLOAT_EQ (out.getSample (ch, i), data.getSample (ch, i) * 0.25f);
}

TEST (SamplerVoice, MixesChannelsToTheOutputLayout)
{
    {
        SCOPED_TRACE ("stereo sample into a mono buffer: the mean of both channels");
        const auto data = noiseSample (2, 2000);
        OneVoiceSynth rig (data, 44100);
        rig.synth.noteOn (1, rootNote, 1.0f);
        // A one-channel output buffer.
        const auto out = rig.render (100, 1);
        for (int i = 0; i < 100; ++i)
            ASSERT_FLOAT_EQ (out.getSample (0, i), (data.getSample (0, i) + data.getSample (1, i)) * 0.5f);
    }
    {
        SCOPED_TRACE ("mono sample into a stereo buffer: the same signal on both channels");
        const auto data = noiseSample (1, 2000);
        OneVoiceSynth rig (data, 44100);
        rig.synth.noteOn (1, rootNote, 1.0f);
        const auto out = rig.render (100, 2);
        for (int i = 0; i < 100; ++i)
        {
            ASSERT_FLOAT_EQ (out.getSample (0, i), data.getSample (0, i));
            ASSERT_FLOAT_EQ (out.getSample (1, i), data.getSample (0, i));
        }
    }
    {
        SCOPED_TRACE ("more than two output channels: only the first two are written");
        const auto data = noiseSample (2, 2000);
        OneVoiceSynth rig (data, 44100);
        rig.synth.noteOn (1, rootNote, 1.0f);
        const auto out = rig.render (100, 3);
        // The third channel must stay at its cleared zero while the second one carries signal.
        EXPECT_EQ (out.getMagnitude (2, 0, 100), 0.0f);
        EXPECT_GT (out.getMagnitude (1, 0, 100), 0.0f);
    }
}

TEST (SamplerVoice, AttackRisesLinearlyOverItsLengthInSourceSamples)
{
    const auto data = constantSample (5000, 0.5f);

    for (int note : { rootNote, rootNote + 12 })
    {
        SCOPED_TRACE (note);
        // 100/44100 s is 100 source samples. The attack length in output samples is 100 divided by
        // the ratio: 100 at the root and 50 an octave up.
        OneVoiceSynth rig (data, 44100, 44100, 100.0 / 44100.0);   // 100 source samples
        rig.synth.noteOn (1, note, 1.0f);
        const auto out = rig.render (300);

        const int attackOutputSamples = note == rootNote ? 100 : 50;
        for (int i = 0; i < 300; ++i)
        {
            // Full level is reached after the attack. For example, octave up at i = 25 gives level
            // 0.5 and an expected 0.25.
            const float level = std::min (1.0f, (float) i / (float) attackOutputSamples);
            ASSERT_NEAR (out.getSample (0, i), 0.5f * level, 1.0e-4f) << "sample " << i;
        }
    }
}

TEST (SamplerVoice, ReleaseFallsLinearlyAndEndsTheNote)
{
    const auto data = constantSample (20000, 0.5f);

    struct Case { int note; double releaseSeconds; int expectedReleaseSamples; };
    // 0.05 s × 44100 = 2205 source samples; at ratio 2 that becomes 1102.5 output samples,
    // truncated to 1102.
    for (auto c : { Case { rootNote, 0.05, 2205 },          // 0.05 s at the root note and equal rates
                    Case { rootNote + 12, 0.05, 1102 },     // half as long an octave higher
                    Case { rootNote, 0.0, 0 } })            // no release: ends at the next sample
    {
        SCOPED_TRACE (testing::Message() << "note " << c.note << " release " << c.releaseSeconds);
        OneVoiceSynth rig (data, 44100, 44100, 0.0, c.releaseSeconds);
        rig.synth.noteOn (1, c.note, 1.0f);
        // The first 64 samples are rendered so the note is sounding before the tail-off note-off
        // arrives.
        rig.render (64);
        rig.synth.noteOff (1, c.note, 0.0f, true);

        const auto out = rig.render (4000);
        EXPECT_FALSE (rig.voice->isVoiceActive());
        EXPECT_NEAR (lastNonZero (out) + 1, c.expectedReleaseSamples, 1);

        // Linear fall from 0.5. For example, at the root, i = 1102 expects about 0.5 × (1 −
        // 0.4998) ≈ 0.25.
        for (int i = 0; i < c.expectedReleaseSamples - 1; ++i)
            ASSERT_NEAR (out.getSample (0, i), 0.5f * (1.0f - (float) i / (float) c.expectedReleaseSamples), 1.0e-3f);
    }
}

TEST (SamplerVoice, NoteOffWithoutTailOffStopsAtOnce)
{
    OneVoiceSynth rig (constantSample (20000, 0.5f), 44100);
    rig.synth.noteOn (1, rootNote, 1.0f);
    rig.render (64);
    // `allowTailOff` is false, so no release should run.
    rig.synth.noteOff (1, rootNote, 0.0f, false);
    EXPECT_FALSE (rig.voice->isVoiceActive());
    EXPECT_EQ (rig.render (64).getMagnitude (0, 64), 0.0f);
}

TEST (SamplerVoice, PitchWheelBendsTwoSemitonesEachWayOnlyWhenEnabled)
{
    const auto data = noiseSample (2, 4000);
    const double up = std::pow (2.0, 2.0 / 12.0), down = std::pow (2.0, -2.0 / 12.0);

    struct Case { int wheel; double expectedRatio; };
    // The expected ratio is linear between the centre (8192) and each end, not linear in
    // semitones. down ≈ 0.8909, so 4096 expects ≈ 0.9454, and 16383 covers 8191/8192 of the
    // distance up.
    for (auto c : { Case { 0, down },
                    Case { 4096, 1.0 - 0.5 * (1.0 - down) },
                    Case { 8192, 1.0 },
                    Case { 16383, 1.0 + (8191.0 / 8192.0) * (up - 1.0) } })   // one step short of the top
    {
        SCOPED_TRACE (c.wheel);
        OneVoiceSynth bending (data, 44100);
        bending.synth.noteOn (1, rootNote, 1.0f);
        bending.synth.handlePitchWheel (1, c.wheel);
        EXPECT_DOUBLE_EQ (bending.voice->getPitchRatio(), c.expectedRatio);

        // With pitch bend disabled the ratio stays 1 at every wheel position.
        OneVoiceSynth fixed (data, 44100, 44100, 0.0, 0.05, false);
        fixed.synth.noteOn (1, rootNote, 1.0f);
        fixed.synth.handlePitchWheel (1, c.wheel);
        EXPECT_DOUBLE_EQ (fixed.voice->getPitchRatio(), 1.0);
    }
}

TEST (SamplerVoice, NoteStartedWithTheWheelAwayFromCentrePlaysUnbentUntilTheNextWheelMessage)
{
    OneVoiceSynth rig (noiseSample (2, 4000), 44100);
    rig.synth.handlePitchWheel (1, 0);
    rig.synth.noteOn (1, rootNote + 3, 1.0f);
    // The reported ratio includes the note's offset from the root (three semitones ≈ 1.1892) but
    // not the wheel position set before the note.
    EXPECT_DOUBLE_EQ (rig.voice->getPitchRatio(), std::pow (2.0, 3.0 / 12.0));
}

TEST (SamplerVoice, NoteEndsByItselfWhenTheSampleRunsOutWhileHeld)
{
    // 1000 samples held with no note-off, so only reaching the end of the sample can stop the
    // voice.
    const auto data = constantSample (1000, 0.5f);
    for (int note : { rootNote, rootNote + 12 })
    {
        SCOPED_TRACE (note);
        OneVoiceSynth rig (data, 44100);
        rig.synth.noteOn (1, note, 1.0f);
        const auto out = rig.render (2000);

        EXPECT_FALSE (rig.voice->isVoiceActive());
        // Played while the position is within the sample length (the last read uses the guard samples).
        EXPECT_NEAR (lastNonZero (out) + 1, note == rootNote ? 1001 : 501, 1);
    }
}

TEST (SamplerVoice, OnlyTheFirstTenSecondsArePlayed)
{
    OneVoiceSynth rig (constantSample (44100, 0.5f), 44100, 44100, 0.0, 0.05, true, 0.5);
    // A 0.5 s limit at 44100 Hz keeps 22050 samples of the 44100 given; the stored buffer holds
    // four more than that.
    EXPECT_EQ (rig.sound->sampleLength, 22050);
    EXPECT_EQ (rig.sound->sampleData->getNumSamples(), 22054);
}

TEST (SamplerVoice, SoundWithoutSampleDataPlaysNothing)
{
    // Two channels but no samples.
    OneVoiceSynth rig (juce::AudioBuffer<float> (2, 0), 44100);
    EXPECT_FALSE (rig.sound->hasSampleData());
    EXPECT_EQ (rig.sound->sampleLength, 0);

    rig.synth.noteOn (1, rootNote, 1.0f);
    // A wheel message on a sound without data must not activate the voice.
    rig.synth.handlePitchWheel (1, 100);
    EXPECT_FALSE (rig.voice->isVoiceActive());
    EXPECT_EQ (rig.render (64).getMagnitude (0, 64), 0.0f);
}

TEST (SamplerVoice, VoiceWithoutAPlaybackRatePlaysNothing)
{
    // The synthesiser was never given a sample rate: its voices run at 0 Hz.
    OneVoiceSynth rig (noiseSample (2, 4000), 44100, 0.0);
    rig.synth.noteOn (1, rootNote, 1.0f);
    rig.synth.handlePitchWheel (1, 12000);
    EXPECT_FALSE (rig.voice->isVoiceActive());

    juce::AudioBuffer<float> out (2, 64);
    out.clear();
    // Renders the voice directly, bypassing the synthesiser, to show that the voice itself writes
    // nothing without a rate.
    rig.voice->renderNextBlock (out, 0, 64);
    EXPECT_EQ (out.getMagnitude (0, 64), 0.0f);
}

TEST (SamplerSound, AppliesToItsNotesOnAnyChannel)
{
    BufferReader reader (noiseSample (1, 100), 44100);
    juce::BigInteger notes;
    // Sets notes 54 to 65 inclusive, so 53 and 66 are just outside, and −1 and 4000 are out of the
    // MIDI range.
    notes.setRange (54, 12, true);
    TovraSamplerSound::Ptr sound = new TovraSamplerSound ("Voice", reader, notes, 60, 0.0, 0.05, 10.0);

    for (auto [note, applies] : { std::pair { -1, false }, { 0, false }, { 53, false }, { 54, true }, { 65, true },
                                  { 66, false }, { 127, false }, { 4000, false } })
        EXPECT_EQ (sound->appliesToNote (note), applies) << note;

    EXPECT_TRUE (sound->appliesToChannel (1));
    EXPECT_TRUE (sound->appliesToChannel (16));
}

TEST (SamplerVoice, PlaysOnlySamplerSounds)
{
    // A sound of another type that accepts every note and channel, so only the voice's type check
    // can reject it.
    struct OtherSound : juce::SynthesiserSound
    {
        bool appliesToNote (int) override { return true; }
        bool appliesToChannel (int) override { return true; }
    };
    BufferReader reader (noiseSample (1, 100), 44100);
    juce::SynthesiserSound::Ptr other = new OtherSound();
    // An empty note set; canPlaySound is expected to depend only on the sound's type.
    juce::SynthesiserSound::Ptr own = new TovraSamplerSound ("Voice", reader, {}, 60, 0.0, 0.05, 10.0);

    TovraSamplerVoice voice (true);
    EXPECT_FALSE (voice.canPlaySound (other.get()));
    EXPECT_TRUE (voice.canPlaySound (own.get()));
}
} // namespace
