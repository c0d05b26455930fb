#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <tuple>

// One decoded sample zone: immutable once made, so any number of sounds (in any number of engines) can
// play the same data without copying it.
struct DecodedSample
{
    // min(2, source channels) channels of length + 4 samples; the 4 extra samples feed the interpolation
    // at the end. Null when the source was empty.
    std::shared_ptr<const juce::AudioBuffer<float>> data;
    double sampleRate = 0.0;
    int length = 0;   // samples that are played; 0 when the source was empty
};

// Reads up to maxLengthSeconds of the reader's audio (plus the 4 guard samples) from its start.
// Any thread; allocates.
DecodedSample decodeSample (juce::AudioFormatReader& source, double maxLengthSeconds);

// Process-wide store of decoded embedded recordings. An instrument's recordings are decoded once per
// process; later selections (in this or another engine) share the same data. Entries are keyed by the
// encoded bytes themselves (size and hash), so a different buffer at a reused address is never confused
// with an earlier one. Safe to call from several threads; never called on the audio thread.
class DecodedSampleCache
{
public:
    static DecodedSampleCache& instance();

    // The decoded sample of an Ogg Vorbis stream, decoding it when it is not held yet.
    // Empty when no reader can be made for the data (nothing is cached then).
    std::optional<DecodedSample> getOrDecode (juce::AudioFormatManager& formats, const void* data, int dataSize,
                                              double maxLengthSeconds);

    struct Request
    {
        const void* data;
        int dataSize;
    };

    // Decodes every request not held yet, each on its own thread, and waits for them. Instruments call it
    // before loading their zones so a first selection takes as long as the longest decode, not the sum.
    void decodeInParallel (juce::AudioFormatManager& formats, const Request* requests, int numRequests,
                           double maxLengthSeconds);

    // Bytes of decoded audio held (for measurements).
    size_t bytesHeld() const;

    // Drops every entry; sounds that still play them keep their data alive. For measurements and tests.
    void clear();

private:
    DecodedSampleCache() = default;

    using Key = std::tuple<int, size_t, double>;   // encoded size, hash of the encoded bytes, length cap

    static Key keyFor (const void* data, int dataSize, double maxLengthSeconds);
    static std::optional<DecodedSample> decode (juce::AudioFormatManager&, const void* data, int dataSize,
                                                double maxLengthSeconds);
    std::optional<DecodedSample> find (const Key&) const;
    DecodedSample insert (const Key&, const DecodedSample&);

    mutable std::mutex mutex;
    std::map<Key, DecodedSample> entries;
};

// Makes a reader for an Ogg Vorbis stream held in memory, without copying it. Null when the format is
// not registered or the data does not open.
std::unique_ptr<juce::AudioFormatReader> createOggReader (juce::AudioFormatManager& formats, const void* data,
                                                          int dataSize);
