// tovra-eval's reading of audio files whose headers say more than the files hold: it reads what is there,
// reports that length, and never sizes anything by the header's claim.
#include "AudioFileReading.h"
#include "EvalCommand.h"
#include "TemporaryHome.h"
#include "TestSignals.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The rate written into every WAV header and FLAC stream here, and the rate each read must report;
// rate / 2 frames is half a second.
constexpr int rate = 44100;

// A 220 Hz sine of amplitude 0.5 from the shared test-signal helper, starting at sample 0;
// `frames` sizes the vector, so it must not be negative.
std::vector<float> sine(int frames)
{
    std::vector<float> samples(static_cast<size_t>(frames));
    tovra_test::fillSine(samples.data(), frames, 220.0, 0.5, rate, 0);
    return samples;
}

// Writes the low `bytes` bytes of value, least significant first, as RIFF expects: 0x12345678 with
// bytes 2 gives 0x78 then 0x56. A negative sample cast to uint64 keeps its two's-complement
// pattern in those low bytes, so 16- and 24-bit negatives come out right.
void putLittleEndian(juce::MemoryOutputStream& out, juce::uint64 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.writeByte(static_cast<char>((value >> (8 * i)) & 0xff));
}

// A PCM WAV file whose first channel holds `firstChannel` (the others silence) and whose data chunk claims
// `claimedDataBytes` (the real size when negative).
juce::MemoryBlock wavBytes(int channels, int bits, const std::vector<float>& firstChannel, juce::int64 claimedDataBytes = -1)
{
    // For 2 channels at 16 bits a frame is 4 bytes, so half a second (22050 frames) is 88200 real
    // data bytes.
    const int bytesPerSample = bits / 8;
    const juce::uint64 realData = firstChannel.size() * static_cast<size_t>(channels * bytesPerSample);
    const juce::uint64 claimed = claimedDataBytes < 0 ? realData : static_cast<juce::uint64>(claimedDataBytes);
    // The largest positive sample, 2^(bits-1) - 1: 32767 for 16 bits, 8388607 for 24.
    const double fullScale = std::ldexp(1.0, bits - 1) - 1.0;

    juce::MemoryOutputStream out;
    out.write("RIFF", 4);
    // The RIFF size is 36 header bytes plus the claimed data, clamped to 4 bytes. Without the
    // clamp, a claim of 0xffffffff would wrap to 35.
    putLittleEndian(out, std::min<juce::uint64>(36 + claimed, 0xffffffff), 4);
    out.write("WAVEfmt ", 8);
    // A 16-byte fmt chunk follows: format tag, channels, rate, byte rate, block align and bits, in
    // that order.
    putLittleEndian(out, 16, 4);
    putLittleEndian(out, 1, 2);  // PCM
    putLittleEndian(out, static_cast<juce::uint64>(channels), 2);
    putLittleEndian(out, rate, 4);
    putLittleEndian(out, static_cast<juce::uint64>(rate * channels * bytesPerSample), 4);
    putLittleEndian(out, static_cast<juce::uint64>(channels * bytesPerSample), 2);
    putLittleEndian(out, static_cast<juce::uint64>(bits), 2);
    out.write("data", 4);
    // The data size holds the claim, not what follows. The file's real length comes only from the
    // sample loop below, so the two can disagree.
    putLittleEndian(out, std::min<juce::uint64>(claimed, 0xffffffff), 4);
    for (const float sample : firstChannel)
    {
        // Only the first channel carries the sine; the other channels get zeros, interleaved frame
        // by frame.
        putLittleEndian(out, static_cast<juce::uint64>(std::lround(sample * fullScale)), bytesPerSample);
        for (int c = 1; c < channels; ++c)
            putLittleEndian(out, 0, bytesPerSample);
    }
    return out.getMemoryBlock();
}

// FLAC written through a file, since the writer owns and deletes its stream.
juce::MemoryBlock flacFileBytes(const juce::File& scratch, const std::vector<float>& samples)
{
    const auto file = scratch.getChildFile("written.flac");
    file.deleteFile();
    {
        auto stream = file.createOutputStream();
        if (stream == nullptr)
            return {};
        // If either step fails, `stream` still owns the output stream and deletes it on return.
        // The empty block returned then fails the caller's size check.
        std::unique_ptr<juce::AudioFormatWriter> writer(juce::FlacAudioFormat().createWriterFor(stream.get(), rate, 1, 16, {}, 0));
        if (writer == nullptr)
            return {};
        stream.release();  // the writer owns it now
        const float* channels[] = { samples.data() };
        writer->writeFromFloatArrays(channels, 1, static_cast<int>(samples.size()));
    }
    // The writer went out of scope at the brace above, which finishes the FLAC stream and closes
    // the file, so the bytes loaded here are complete.
    juce::MemoryBlock bytes;
    file.loadFileAsData(bytes);
    return bytes;
}

// The STREAMINFO total-samples field (36 bits, right after the rate, channels and bits) set to `total`.
void claimTotalSamples(juce::MemoryBlock& flac, juce::uint64 total)
{
    // The offsets take the 4-byte stream marker and the 4-byte block header, then STREAMINFO. Byte
    // 21's high nibble is the end of the bits-per-sample field and is kept; its low nibble takes
    // bits 32-35 of the count, and bytes 22 to 25 take the lower 32 bits, most significant first.
    auto* b = static_cast<unsigned char*>(flac.getData());
    b[21] = static_cast<unsigned char>((b[21] & 0xf0) | ((total >> 32) & 0x0f));
    for (int i = 0; i < 4; ++i)
        b[22 + i] = static_cast<unsigned char>((total >> (8 * (3 - i))) & 0xff);
}

// The outcome of one readFirstChannel call: success, the first channel's samples, the rate found,
// and the error text on failure.
struct Read
{
    bool ok = false;
    std::vector<float> mono;
    int sampleRate = 0;
    std::string error;
};

// Each call registers the basic formats, WAV and FLAC among them, on a new manager before reading.
Read readFile(const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    Read r;
    r.ok = readFirstChannel(formats, file, r.mono, r.sampleRate, r.error);
    return r;
}

// The largest difference between what was read and the samples written at the same places.
float largestDifference(const std::vector<float>& read, const std::vector<float>& written)
{
    // Only the overlapping prefix is compared, so a shorter read is judged just on the samples it
    // has; the tests check length separately.
    float largest = 0.0f;
    for (size_t i = 0; i < read.size() && i < written.size(); ++i)
        largest = std::max(largest, std::abs(read[i] - written[i]));
    return largest;
}
}  // namespace

TEST(AudioFileReading, AWavReadsWhatItHoldsWhateverItsHeaderClaims)
{
    const tovra_test::TemporaryFolder scratch("tovra-eval-read");
    const auto written = sine(rate / 2);
    // Half a second of 16-bit mono is 22050 * 2 = 44100 bytes, equal to rate. The last case claims
    // 2 * 44100 + 6 = 88206 bytes against a real 88200 for stereo: a frame and a half beyond the
    // end.
    const juce::int64 realMono16 = rate;  // half a second of 16-bit mono, in bytes
    struct Case
    {
        const char* what;
        int channels, bits;
        juce::int64 claimedDataBytes;
    };
    const Case cases[] = {
        { "honest", 1, 16, -1 },
        { "mono 16-bit claiming 4 GB", 1, 16, 0xffffffff },
        { "stereo 16-bit claiming 4 GB", 2, 16, 0xffffffff },
        { "stereo 24-bit claiming 1 GB", 2, 24, 1 << 30 },
        { "stereo 16-bit claiming a frame and a half more", 2, 16, 2 * realMono16 + 6 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto file = scratch.path().getChildFile("lying.wav");
        const auto bytes = wavBytes(c.channels, c.bits, written, c.claimedDataBytes);
        ASSERT_TRUE(file.replaceWithData(bytes.getData(), bytes.getSize()));
        const auto r = readFile(file);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.sampleRate, rate);
        // Even under a 4 GB claim, exactly the 22050 frames written must come back, so the reader
        // must stop at the end of the file, not at the header's size.
        EXPECT_EQ(r.mono.size(), written.size());
        // 1/16000 is about two 16-bit steps, above the rounding of both 16- and 24-bit samples.
        EXPECT_LT(largestDifference(r.mono, written), 1.0f / 16000.0f);
    }
}

TEST(AudioFileReading, AFlacReadsTheFramesItHolds)
{
    const tovra_test::TemporaryFolder scratch("tovra-eval-read");
    // Two seconds, 88200 samples, so that cutting the file still leaves whole frames to decode.
    const auto written = sine(2 * rate);
    const auto honest = flacFileBytes(scratch.path(), written);
    ASSERT_GT(honest.getSize(), 100u);

    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
        size_t fewest, most;  // samples expected
    };
    auto cut = honest;
    // Keeping 40 % of the bytes should leave between a quarter and a half of the samples. The
    // range leaves room for the header bytes and a partly cut last frame.
    cut.setSize(honest.getSize() * 2 / 5);
    auto lying = honest;
    // 2^31 - 1 is 2147483647, the largest int. The read must still return just the 88200 samples
    // the file holds.
    claimTotalSamples(lying, (static_cast<juce::uint64>(1) << 31) - 1);
    const Case cases[] = {
        { "honest", honest, written.size(), written.size() },
        { "cut to 40 %", cut, written.size() / 4, written.size() / 2 },
        { "claiming 2^31 - 1 samples", lying, written.size(), written.size() },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto file = scratch.path().getChildFile("test.flac");
        ASSERT_TRUE(file.replaceWithData(c.bytes.getData(), c.bytes.getSize()));
        const auto r = readFile(file);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_GE(r.mono.size(), c.fewest);
        EXPECT_LE(r.mono.size(), c.most);
        EXPECT_LT(largestDifference(r.mono, written), 1.0f / 16000.0f);
    }
}

// Frames wider than JUCE's WAV reader can step through would keep it reading for ever.
TEST(AudioFileReading, FramesTooWideToReadAreRefused)
{
    const tovra_test::TemporaryFolder scratch("tovra-eval-read");
    const auto file = scratch.path().getChildFile("wide.wav");
    // 2000 channels of 32 bits make 8000-byte frames, of which only 16 are written. A refusal
    // needs both a false result and an error text.
    const auto bytes = wavBytes(2000, 32, sine(16));
    ASSERT_TRUE(file.replaceWithData(bytes.getData(), bytes.getSize()));
    const auto r = readFile(file);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
}

TEST(AudioFileReading, TheSummaryGivesTheLengthTheFileHolds)
{
    const tovra_test::TemporaryFolder scratch("tovra-eval-read");
    const auto file = scratch.path().getChildFile("lying.wav");
    // Half a second of stereo 16-bit whose header claims 0xffffffff data bytes.
    const auto bytes = wavBytes(2, 16, sine(rate / 2), 0xffffffff);
    ASSERT_TRUE(file.replaceWithData(bytes.getData(), bytes.getSize()));

    std::vector<std::string> args { "tovra-eval", "--json", "--out", scratch.path().getChildFile("out").getFullPathName().toStdString(),
                                    file.getFullPathName().toStdString() };
    std::vector<char*> argv;
    // The pointers point into the strings in `args`, which outlive the call.
    for (auto& a : args)
        argv.push_back(a.data());
    std::ostringstream out, err;
    EXPECT_EQ(runEvalCommand(static_cast<int>(argv.size()), argv.data(), out, err), 0) << err.str();
    // 0.5 s comes from the 22050 frames actually present, in the summary's six-decimal form.
    EXPECT_NE(out.str().find("\"audio_seconds\": 0.500000"), std::string::npos) << out.str();
}
