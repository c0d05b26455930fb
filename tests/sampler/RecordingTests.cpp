// The embedded recordings: format, length, level, start and (for the tonal zones) pitch at the root note.

#include "SamplerTestSupport.h"

#include "BinaryData.h"
#include "DecodedSample.h"

#include <gtest/gtest.h>

namespace
{
// Expected properties of one embedded recording. `data` and `size` are the compiled-in Ogg bytes
// handed to the decoder, `seconds` is checked against the decoded length, and `rootNote` is the
// MIDI note whose pitch the tonal test expects.
struct Recording
{
    const char* name;
    const char* data;
    int size;
    int channels;
    double sampleRate;
    double seconds;
    int rootNote;
};

// Used by both fixtures. Every entry is stereo because the pitch test mixes channels 0 and 1.
// Every entry is at least ten seconds long because the silence check reads half-second windows up
// to 10 s.
const Recording tonalRecordings[] = {
    { "cello_1", BinaryData::cello_1_ogg, BinaryData::cello_1_oggSize, 2, 44100, 12.0, 48 },
    { "cello_2", BinaryData::cello_2_ogg, BinaryData::cello_2_oggSize, 2, 44100, 12.0, 60 },
    { "cello_3", BinaryData::cello_3_ogg, BinaryData::cello_3_oggSize, 2, 44100, 16.0, 72 },
    { "cello_4", BinaryData::cello_4_ogg, BinaryData::cello_4_oggSize, 2, 44100, 12.0, 84 },
    { "p_1", BinaryData::p_1_ogg, BinaryData::p_1_oggSize, 2, 44100, 12.0, 48 },
    { "p_2", BinaryData::p_2_ogg, BinaryData::p_2_oggSize, 2, 44100, 12.0, 60 },
    { "p_3", BinaryData::p_3_ogg, BinaryData::p_3_oggSize, 2, 44100, 12.0, 72 },
    { "p_4", BinaryData::p_4_ogg, BinaryData::p_4_oggSize, 2, 44100, 12.0, 84 },
    { "s_1", BinaryData::s_1_ogg, BinaryData::s_1_oggSize, 2, 44100, 12.0, 48 },
    { "s_2", BinaryData::s_2_ogg, BinaryData::s_2_oggSize, 2, 44100, 12.0, 60 },
    { "s_3", BinaryData::s_3_ogg, BinaryData::s_3_oggSize, 2, 44100, 12.0, 72 },
    { "s_4", BinaryData::s_4_ogg, BinaryData::s_4_oggSize, 2, 44100, 12.0, 84 },
};

// Only the shape checks run on these, so `rootNote` is never compared with a measured pitch. The
// mono entries work because those checks follow the reader's own channel count.
const Recording drumRecordings[] = {
    { "kick", BinaryData::kick_ogg, BinaryData::kick_oggSize, 2, 44100, 2.09, 60 },
    { "snare", BinaryData::snare_ogg, BinaryData::snare_oggSize, 2, 48000, 2.23, 62 },
    { "hat", BinaryData::hat_ogg, BinaryData::hat_oggSize, 1, 44100, 0.31, 64 },
    { "crash", BinaryData::crash_ogg, BinaryData::crash_oggSize, 1, 44100, 0.91, 66 },
};

class RecordingTest : public ::testing::TestWithParam<Recording>
{
protected:
    // Decodes the whole recording into `audio` before each test. The manager must have its formats
    // registered before it is passed to createOggReader.
    void SetUp() override
    {
        formats.registerBasicFormats();
        reader = createOggReader (formats, GetParam().data, GetParam().size);
        // A fatal failure in SetUp skips the test body, so the tests never dereference a null
        // reader.
        ASSERT_NE (reader, nullptr);
        audio.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
        // Reads from sample 0 to the end of the reader into a buffer sized from the reader's own
        // channel count and length.
        reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    }

    juce::AudioFormatManager formats;
    std::unique_ptr<juce::AudioFormatReader> reader;
    juce::AudioBuffer<float> audio;
};

TEST_P (RecordingTest, HasItsChannelsRateAndLength)
{
    const auto& r = GetParam();
    EXPECT_EQ ((int) reader->numChannels, r.channels);
    EXPECT_EQ (reader->sampleRate, r.sampleRate);
    // The tolerance is 1 ms of samples. For cello_1, 12.0 * 44100 = 529200 is expected within
    // ±44.1 samples; for the snare, 2.23 * 48000 = 107040 within ±48.
    EXPECT_NEAR ((double) reader->lengthInSamples, r.seconds * r.sampleRate, 0.001 * r.sampleRate);
}

TEST_P (RecordingTest, DoesNotClipAndStartsAtItsAttack)
{
    // Peak over all channels and the whole length.
    const float peak = audio.getMagnitude (0, audio.getNumSamples());
    EXPECT_LT (peak, 0.9f) << "headroom kept below full scale";
    EXPECT_GT (peak, 0.3f) << "normalised like the others";

    // The first sample louder than -40 dB below the peak comes within 3 ms.
    int firstAudible = audio.getNumSamples();
    // Finds the first index above 1% of the peak (-40 dB) on each channel and keeps the earliest
    // across channels. If no sample qualifies, the value stays at the buffer length and the check
    // below fails.
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            if (std::abs (audio.getSample (ch, i)) > 0.01f * peak)
            {
                firstAudible = std::min (firstAudible, i);
                break;
            }
    // The limit is 132 samples at 44100 Hz (132.3 truncated) and 144 at 48000 Hz.
    EXPECT_LT (firstAudible, (int) (0.003 * reader->sampleRate));
}

// Shares RecordingTest's SetUp and members but is instantiated only with the tonal recordings.
class TonalRecordingTest : public RecordingTest
{
};

TEST_P (TonalRecordingTest, SoundsForTenSecondsAtItsRootPitch)
{
    const auto& r = GetParam();

    // Mono mix of a second of steady tone after the attack.
    const int start = (int) (0.5 * r.sampleRate), length = (int) (1.0 * r.sampleRate);
    std::vector<float> mono ((size_t) length);
    for (int i = 0; i < length; ++i)
        mono[(size_t) i] = 0.5f * (audio.getSample (0, start + i) + audio.getSample (1, start + i));

    const double expected = sampler_test::midiNoteFrequency (r.rootNote);
    // The search band is 1.5× either side of the expected pitch. For note 48 (130.81 Hz) that is
    // about 87.2 to 196.2 Hz, which leaves out the octaves above and below.
    const double measured = sampler_test::measureFrequency (mono.data(), length, r.sampleRate,
                                                            expected / 1.5, expected * 1.5);
    // 10 cents is about 0.6% in frequency.
    EXPECT_NEAR (sampler_test::centsBetween (measured, expected), 0.0, 10.0) << measured << " Hz";

    // Sustained or decaying naturally through the 10 s that are played: no half second of it is silent,
    // so the recording was neither cut short nor padded.
    for (double t = 0.0; t < 10.0; t += 0.5)
        EXPECT_GT (audio.getRMSLevel (0, (int) (t * r.sampleRate), (int) (0.5 * r.sampleRate)), 1.0e-6f) << t << " s";
}

// Gives each instantiation the recording's name as its suffix, e.g.
// Tonal/RecordingTest.HasItsChannelsRateAndLength/cello_1.
const auto recordingName = [] (const auto& info) { return std::string (info.param.name); };

INSTANTIATE_TEST_SUITE_P (Tonal, RecordingTest, ::testing::ValuesIn (tonalRecordings), recordingName);
INSTANTIATE_TEST_SUITE_P (Drums, RecordingTest, ::testing::ValuesIn (drumRecordings), recordingName);
// The prefix "Tonal" is reused here, but the suite names differ, so the generated test names do
// not clash.
INSTANTIATE_TEST_SUITE_P (Tonal, TonalRecordingTest, ::testing::ValuesIn (tonalRecordings), recordingName);
} // namespace
