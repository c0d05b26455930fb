#include "AudioFileReading.h"

#include <algorithm>
#include <cmath>
#include <memory>

// A header may claim far more audio than its file holds (a cut file, a broken writer, a hostile file), and
// JUCE's readers fill whatever lies beyond the data with silence. So the length comes from what the file
// holds, and reading goes in chunks of one channel: nothing is sized by the header's claim.

namespace
{
constexpr int chunkFrames = 1 << 16;
constexpr juce::int64 maxFrames = (static_cast<juce::int64>(1) << 31) - 1;

// JUCE's WAV and AIFF readers step through a file in pieces of 5760 bytes and cannot get past a frame
// wider than that: with 32-bit samples, 1440 channels.
constexpr unsigned int maxChannels = 256;

// A FLAC stream whose total-samples field reads 0, which FLAC allows and means "unknown": JUCE's reader
// then counts the frames that are really there instead of taking the field's word. The field lies in the
// STREAMINFO block, which FLAC puts first: its low 4 bits of byte 21 and bytes 22 to 25.
class FlacWithLengthUnknown final : public juce::InputStream
{
public:
    explicit FlacWithLengthUnknown(std::unique_ptr<juce::InputStream> flac)
        : source(std::move(flac))
    {
        char start[8] = {};
        const bool streamInfoFirst = source->read(start, 8) == 8 && std::equal(start, start + 4, "fLaC")
                                     && (start[4] & 0x7f) == 0 && start[5] == 0 && start[6] == 0 && start[7] == 34;
        source->setPosition(0);
        hideTotal = streamInfoFirst;
    }

    juce::int64 getTotalLength() override { return source->getTotalLength(); }
    bool isExhausted() override { return source->isExhausted(); }
    juce::int64 getPosition() override { return source->getPosition(); }
    bool setPosition(juce::int64 position) override { return source->setPosition(position); }

    int read(void* destBuffer, int maxBytesToRead) override
    {
        const juce::int64 start = source->getPosition();
        const int got = source->read(destBuffer, maxBytesToRead);
        auto* bytes = static_cast<unsigned char*>(destBuffer);
        for (int i = 0; hideTotal && i < got; ++i)
        {
            const juce::int64 position = start + i;
            if (position == 21)
                bytes[i] &= 0xf0;
            else if (position >= 22 && position <= 25)
                bytes[i] = 0;
        }
        return got;
    }

private:
    std::unique_ptr<juce::InputStream> source;
    bool hideTotal = false;
};

// The first of `formats` that reads `file` (chosen by its extension, as JUCE's manager chooses), and that
// format.
std::unique_ptr<juce::AudioFormatReader> openReader(juce::AudioFormatManager& formats, const juce::File& file,
                                                    juce::AudioFormat*& format)
{
    for (auto* candidate : formats)
    {
        if (!candidate->canHandleFile(file))
            continue;
        std::unique_ptr<juce::InputStream> in = file.createInputStream();
        if (in == nullptr)
            continue;
        if (dynamic_cast<juce::FlacAudioFormat*>(candidate) != nullptr)
            in = std::make_unique<FlacWithLengthUnknown>(std::move(in));
        if (auto* reader = candidate->createReaderFor(in.release(), true))
        {
            format = candidate;
            return std::unique_ptr<juce::AudioFormatReader>(reader);
        }
    }
    return nullptr;
}

// The frames an uncompressed file holds: its header's count, cut to the whole frames present after the
// start of its data. JUCE's memory-mapped reader knows where that is; it maps only what is there.
juce::int64 framesPresent(juce::AudioFormat& format, const juce::File& file, const juce::AudioFormatReader& reader)
{
    const juce::int64 claimed = reader.lengthInSamples;
    std::unique_ptr<juce::MemoryMappedAudioFormatReader> mapped(format.createMemoryMappedReader(file));
    if (claimed > 0 && mapped != nullptr && mapped->mapEntireFile())
        return std::min(claimed, mapped->getMappedSection().getEnd());

    // Nothing to map (no data at all) or no mapping to be had: the file's size bounds what it can hold.
    const juce::int64 bytesPerFrame = static_cast<juce::int64>(reader.numChannels) * (reader.bitsPerSample / 8);
    return bytesPerFrame > 0 ? std::min(claimed, file.getSize() / bytesPerFrame) : 0;
}
}  // namespace

bool readFirstChannel(juce::AudioFormatManager& formats, const juce::File& file, std::vector<float>& mono, int& sampleRate,
                      std::string& error)
{
    if (!file.existsAsFile())
    {
        error = "no such file";
        return false;
    }
    juce::AudioFormat* format = nullptr;
    const auto reader = openReader(formats, file, format);
    if (reader == nullptr)
    {
        error = "not a readable audio file";
        return false;
    }
    const double rate = reader->sampleRate;
    if (!(rate >= 1000.0 && rate <= 1000000.0) || reader->numChannels < 1 || reader->numChannels > maxChannels)
    {
        error = "unsupported sample rate or channel count";
        return false;
    }
    const juce::int64 length = format->isCompressed() ? reader->lengthInSamples : framesPresent(*format, file, *reader);
    if (length < 0 || length > maxFrames)
    {
        error = "file too long";
        return false;
    }

    mono.clear();
    std::vector<float> chunk(static_cast<size_t>(std::min<juce::int64>(chunkFrames, length)));
    float* const channels[] = { chunk.data() };
    for (juce::int64 start = 0; start < length; start += chunkFrames)
    {
        const int n = static_cast<int>(std::min<juce::int64>(chunkFrames, length - start));
        if (!reader->read(channels, 1, start, n))
        {
            error = "read error";
            return false;
        }
        mono.insert(mono.end(), chunk.begin(), chunk.begin() + n);
    }
    sampleRate = static_cast<int>(std::lround(rate));
    return true;
}
