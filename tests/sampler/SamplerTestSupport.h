#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <vector>

namespace sampler_test
{
// An AudioFormatReader over samples held in memory, so sounds can be built from known data.
class BufferReader : public juce::AudioFormatReader
{
public:
    BufferReader (const juce::AudioBuffer<float>& source, double rate) : juce::AudioFormatReader (nullptr, "buffer"),
                                                                          data (source)
    {
        sampleRate = rate;
        lengthInSamples = source.getNumSamples();
        numChannels = (unsigned int) source.getNumChannels();
        bitsPerSample = 32;
        usesFloatingPointData = true;
    }

    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override
    {
        for (int ch = 0; ch < numDestChannels; ++ch)
        {
            if (destChannels[ch] == nullptr)
                continue;
            auto* dest = reinterpret_cast<float*> (destChannels[ch]) + startOffsetInDestBuffer;
            for (int i = 0; i < numSamples; ++i)
            {
                const auto index = startSampleInFile + i;
                dest[i] = (ch < data.getNumChannels() && index < data.getNumSamples())
                              ? data.getSample (ch, (int) index)
                              : 0.0f;
            }
        }
        return true;
    }

private:
    juce::AudioBuffer<float> data;
};

// Expected output of a voice reading `channel` of `data` from position 0 with a fixed ratio and gain.
inline float interpolated (const juce::AudioBuffer<float>& data, int channel, double position)
{
    const auto pos = (int) position;
    const auto alpha = (float) (position - pos);
    const float* in = data.getReadPointer (channel);
    return in[pos] * (1.0f - alpha) + in[pos + 1] * alpha;
}

// Fundamental frequency of `numSamples` samples from `start`: a coarse period from the normalised
// difference function, then refined on the autocorrelation peak near a many-period lag, so the result is
// accurate to well under a cent for steady tones.
inline double measureFrequency (const float* samples, int numSamples, double sampleRate,
                                double minHz = 50.0, double maxHz = 2000.0)
{
    const int maxLag = (int) (sampleRate / minHz);
    const int minLag = (int) (sampleRate / maxHz);
    const int window = numSamples - 2 * maxLag - 4;
    if (window <= 0)
        return 0.0;

    auto difference = [&] (int lag) {
        double d = 0.0, energy = 0.0;
        for (int i = 0; i < window; ++i)
        {
            const double a = samples[i], b = samples[i + lag];
            d += (a - b) * (a - b);
            energy += a * a + b * b;
        }
        return energy > 0.0 ? d / energy : 1.0;
    };

    // Coarse period: the first clear dip of the normalised difference, taken at its local minimum.
    std::vector<double> nd ((size_t) maxLag + 2, 1.0);
    for (int lag = minLag; lag <= maxLag + 1; ++lag)
        nd[(size_t) lag] = difference (lag);

    double best = 1.0;
    for (int lag = minLag; lag <= maxLag; ++lag)
        best = std::min (best, nd[(size_t) lag]);

    int period = -1;
    for (int lag = minLag + 1; lag <= maxLag; ++lag)
    {
        if (nd[(size_t) lag] < best + 0.1 && nd[(size_t) lag] <= nd[(size_t) lag - 1]
            && nd[(size_t) lag] <= nd[(size_t) lag + 1])
        {
            period = lag;
            break;
        }
    }
    if (period < 0)
        return 0.0;

    // Refine: the dip near a lag of many periods, interpolated parabolically, divided by the period count.
    const int periods = std::max (1, maxLag / period);
    const int centre = (int) std::lround ((double) period * periods);
    int bestLag = centre;
    double bestValue = difference (centre);
    for (int lag = centre - periods; lag <= centre + periods; ++lag)
    {
        if (lag < 1 || lag > 2 * maxLag)
            continue;
        const double v = difference (lag);
        if (v < bestValue)
        {
            bestValue = v;
            bestLag = lag;
        }
    }
    const double left = difference (bestLag - 1), right = difference (bestLag + 1);
    const double curvature = left - 2.0 * bestValue + right;
    const double offset = curvature > 0.0 ? 0.5 * (left - right) / curvature : 0.0;
    return sampleRate * periods / (bestLag + offset);
}

inline double centsBetween (double frequency, double reference)
{
    return 1200.0 * std::log2 (frequency / reference);
}

inline double midiNoteFrequency (int note)
{
    return 440.0 * std::pow (2.0, (note - 69) / 12.0);
}
} // namespace sampler_test
