/*
 * Turns an Ogg Vorbis recording held in memory into a float buffer that many sounds can share,
 * keeping one decoded copy per distinct input in a process-wide map. createOggReader wraps the
 * bytes in a stream without copying them, and decodeSample reads a capped length plus four zeroed
 * guard samples. The cache keys each result by size, byte hash and cap. The map is touched only
 * under its mutex while decoding runs outside it, so racing callers may decode the same bytes
 * twice; insert then gives each of them the entry stored first.
 */
#include "DecodedSample.h"

#include <string_view>
#include <thread>
#include <vector>

DecodedSample decodeSample (juce::AudioFormatReader& source, double maxLengthSeconds)
{
    DecodedSample decoded;
    decoded.sampleRate = source.sampleRate;

    if (source.sampleRate <= 0.0 || source.lengthInSamples <= 0)
        return decoded;

    // The cap is truncated to whole samples: 10 s at 44100 Hz gives 441000, so a 600000-sample
    // source plays 441000 samples and a shorter one plays in full.
    const auto maxLength = (juce::int64) (maxLengthSeconds * source.sampleRate);
    decoded.length = (int) juce::jmin (source.lengthInSamples, maxLength);
    if (decoded.length <= 0)
    {
        decoded.length = 0;
        return decoded;
    }

    // A source with no channels gives a zero-channel buffer, which TovraSamplerSound treats as
    // unplayable.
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

DecodedSampleCache::Key DecodedSampleCache::keyFor (const void* data, int dataSize, double maxLengthSeconds)
{
    // Every encoded byte is hashed on each lookup, not only on a decode. The cap is part of the
    // key, so the same bytes under another cap are a separate entry.
    const auto hash = std::hash<std::string_view>() (std::string_view (static_cast<const char*> (data),
                                                                      (size_t) dataSize));
    return { dataSize, hash, maxLengthSeconds };
}

std::optional<DecodedSample> DecodedSampleCache::decode (juce::AudioFormatManager& formats, const void* data,
                                                         int dataSize, double maxLengthSeconds)
{
    auto reader = createOggReader (formats, data, dataSize);
    if (reader == nullptr)
        return std::nullopt;
    return decodeSample (*reader, maxLengthSeconds);
}

std::optional<DecodedSample> DecodedSampleCache::find (const Key& key) const
{
    std::lock_guard<std::mutex> guard (mutex);
    if (auto found = entries.find (key); found != entries.end())
        return found->second;
    return std::nullopt;
}

DecodedSample DecodedSampleCache::insert (const Key& key, const DecodedSample& decoded)
{
    std::lock_guard<std::mutex> guard (mutex);
    return entries.emplace (key, decoded).first->second;   // a decode that finished first is kept
}

std::optional<DecodedSample> DecodedSampleCache::getOrDecode (juce::AudioFormatManager& formats, const void* data,
                                                              int dataSize, double maxLengthSeconds)
{
    if (data == nullptr || dataSize <= 0)
        return std::nullopt;

    const auto key = keyFor (data, dataSize, maxLengthSeconds);
    if (auto held = find (key))
        return held;

    auto decoded = decode (formats, data, dataSize, maxLengthSeconds);
    // A failed decode is not stored, so the same data is tried again on the next call.
    if (! decoded.has_value())
        return std::nullopt;
    return insert (key, *decoded);
}

void DecodedSampleCache::decodeInParallel (juce::AudioFormatManager& formats, const Request* requests,
                                           int numRequests, double maxLengthSeconds)
{
    std::vector<std::thread> workers;
    workers.reserve ((size_t) numRequests);

    for (int i = 0; i < numRequests; ++i)
    {
        // Workers hold the data pointer, not a copy of the bytes. The bytes only need to stay
        // valid for this call, since every worker is joined below.
        const auto request = requests[i];
        if (request.data == nullptr || request.dataSize <= 0)
            continue;

        const auto key = keyFor (request.data, request.dataSize, maxLengthSeconds);
        // Two identical requests in one batch may both start a thread; only the first insert is
        // kept.
        if (find (key).has_value())
            continue;

        workers.emplace_back ([this, &formats, request, key, maxLengthSeconds] {
            if (auto decoded = decode (formats, request.data, request.dataSize, maxLengthSeconds))
                insert (key, *decoded);
        });
    }

    for (auto& worker : workers)
        worker.join();
}

size_t DecodedSampleCache::bytesHeld() const
{
    std::lock_guard<std::mutex> guard (mutex);

    size_t bytes = 0;
    // Guard samples count too: a stereo entry of 441000 played samples holds 2 * 441004 * 4 =
    // 3528032 bytes.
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
