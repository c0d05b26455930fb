#include "DecodedSample.h"

#include <string_view>

DecodedSample decodeSample (juce::AudioFormatReader& source, double maxLengthSeconds)
{
    DecodedSample decoded;
    decoded.sampleRate = source.sampleRate;

    if (source.sampleRate <= 0.0 || source.lengthInSamples <= 0)
        return decoded;

    const auto maxLength = (juce::int64) (maxLengthSeconds * source.sampleRate);
    decoded.length = (int) juce::jmin (source.lengthInSamples, maxLength);
    if (decoded.length <= 0)
    {
        decoded.length = 0;
        return decoded;
    }

    const int channels = juce::jmin (2, (int) source.numChannels);
    auto buffer = std::make_shared<juce::AudioBuffer<float>> (channels, decoded.length + 4);
    buffer->clear();   // samples past the end of the source stay 0
    source.read (buffer.get(), 0, decoded.length + 4, 0, true, true);
    decoded.data = std::move (buffer);
    return decoded;
}

std::unique_ptr<juce::AudioFormatReader> createOggReader (juce::AudioFormatManager& formats, const void* data,
                                                          int dataSize)
{
    if (data == nullptr || dataSize <= 0)
        return {};

    auto* format = formats.findFormatForFileExtension ("ogg");
    if (format == nullptr)
        return {};

    // The reader owns the stream when it opens; createReaderFor deletes the stream when it fails.
    auto* stream = new juce::MemoryInputStream (data, (size_t) dataSize, false);
    return std::unique_ptr<juce::AudioFormatReader> (format->createReaderFor (stream, true));
}

DecodedSampleCache& DecodedSampleCache::instance()
{
    static DecodedSampleCache cache;
    return cache;
}

std::optional<DecodedSample> DecodedSampleCache::getOrDecode (juce::AudioFormatManager& formats, const void* data,
                                                              int dataSize, double maxLengthSeconds)
{
    if (data == nullptr || dataSize <= 0)
        return std::nullopt;

    const auto hash = std::hash<std::string_view>() (std::string_view (static_cast<const char*> (data),
                                                                      (size_t) dataSize));
    const Key key { dataSize, hash, maxLengthSeconds };

    std::lock_guard<std::mutex> guard (mutex);

    if (auto found = entries.find (key); found != entries.end())
        return found->second;

    auto reader = createOggReader (formats, data, dataSize);
    if (reader == nullptr)
        return std::nullopt;

    auto decoded = decodeSample (*reader, maxLengthSeconds);
    entries.emplace (key, decoded);
    return decoded;
}

size_t DecodedSampleCache::bytesHeld() const
{
    std::lock_guard<std::mutex> guard (mutex);

    size_t bytes = 0;
    for (auto& [key, sample] : entries)
        if (sample.data != nullptr)
            bytes += (size_t) sample.data->getNumChannels() * (size_t) sample.data->getNumSamples() * sizeof (float);
    return bytes;
}

void DecodedSampleCache::clear()
{
    std::lock_guard<std::mutex> guard (mutex);
    entries.clear();
}
