#include "AudioFileReading.h"

#include <cmath>
#include <memory>

bool readFirstChannel(juce::AudioFormatManager& formats, const juce::File& file, std::vector<float>& mono, int& sampleRate,
                      std::string& error)
{
    if (!file.existsAsFile())
    {
        error = "no such file";
        return false;
    }
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));
    if (reader == nullptr)
    {
        error = "not a readable audio file";
        return false;
    }
    const double rate = reader->sampleRate;
    if (!(rate >= 1000.0 && rate <= 1000000.0) || reader->numChannels < 1)
    {
        error = "unsupported sample rate or channel count";
        return false;
    }
    const auto length = reader->lengthInSamples;
    if (length < 0 || length > (static_cast<juce::int64>(1) << 31) - 1)
    {
        error = "file too long";
        return false;
    }
    juce::AudioBuffer<float> buffer(static_cast<int>(reader->numChannels), static_cast<int>(length));
    if (length > 0 && !reader->read(&buffer, 0, static_cast<int>(length), 0, true, true))
    {
        error = "read error";
        return false;
    }
    mono.assign(buffer.getReadPointer(0), buffer.getReadPointer(0) + length);
    sampleRate = static_cast<int>(std::lround(rate));
    return true;
}
