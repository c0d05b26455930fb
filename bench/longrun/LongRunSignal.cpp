/*
 * Generates an endless series of segments that is repeatable from a seed. next() picks the next
 * segment's kind from the previous one and draws its length and sound from the single mt19937.
 * render() then writes that segment in blocks, advancing position until remaining() reaches zero.
 * Before the first next() the default segment is a rest of length 0, so render() returns 0. Every
 * random draw comes from the same generator in a fixed order, so the same seed and the same calls
 * give the same material.
 */
#include "LongRunSignal.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double twoPi = 6.283185307179586;
// Relative levels of the fundamental and the second and third harmonics; they sum to 1.65, which
// render() divides by.
constexpr double harmonicLevels[3] = { 1.0, 0.45, 0.2 };
} // namespace

LongRunSignal::LongRunSignal (double rate, std::uint32_t seed) : sampleRate (rate), random (seed) {}

double LongRunSignal::seconds (double low, double high) noexcept
{
    // A uniform value in [low, high) from the shared generator; it also draws phases and levels,
    // not just durations.
    return std::uniform_real_distribution<double> (low, high) (random);
}

const LongRunSignal::Segment& LongRunSignal::next() noexcept
{
    // After a sound mostly a rest; after a rest a tone, a bend or (sometimes) noise.
    const auto roll = std::uniform_int_distribution<int> (0, 99) (random);
    Kind kind;
    // After a sound: 70% rest, 20% tone, 10% bend. After a rest: 60% tone, 25% bend, 15% noise. So
    // a rest never follows a rest, and noise only follows a rest.
    if (previous != Kind::rest)
        kind = roll < 70 ? Kind::rest : (roll < 90 ? Kind::tone : Kind::bend);
    else
        kind = roll < 60 ? Kind::tone : (roll < 85 ? Kind::bend : Kind::noise);

    // Clears the fields left by the last segment, so rests and noise report note 0.
    segment = {};
    segment.kind = kind;
    position = 0;
    previous = kind;

    switch (kind)
    {
        case Kind::rest:
            // At 44100 Hz, 0.1–1.2 s is 4410–52920 samples.
            segment.length = (std::int64_t) (seconds (0.1, 1.2) * sampleRate);
            break;

        case Kind::noise:
            segment.length = (std::int64_t) (seconds (0.2, 1.0) * sampleRate);
            noiseLevel = (float) seconds (0.005, 0.3);
            break;

        case Kind::tone:
        case Kind::bend:
            segment.length = (std::int64_t) (seconds (0.15, 1.6) * sampleRate);
            segment.note = std::uniform_int_distribution<int> (36, 84) (random);
            // Equal temperament with note 69 at 440 Hz: note 36 is about 65.4 Hz and note 84 about
            // 1046.5 Hz.
            frequency = 440.0 * std::pow (2.0, (segment.note - 69) / 12.0);
            for (auto& p : phase)
                p = seconds (0.0, twoPi);
            amplitude = seconds (0.05, 0.8);
            // The envelope falls by a factor of e over the drawn time; for example, 1 s at 44100
            // Hz gives exp(-1/44100) ≈ 0.9999773 per sample.
            decayPerSample = std::exp (-1.0 / (seconds (0.3, 3.0) * sampleRate));
            envelope = 1.0;
            // The sign comes from the parity of the same roll that chose the kind.
            bendSemitones = kind == Kind::bend ? seconds (0.5, 2.0) * (roll % 2 == 0 ? 1.0 : -1.0) : 0.0;
            // The bend starts 30% into the segment.
            bendStart = 0.3 * (double) segment.length;
            break;
    }
    return segment;
}

int LongRunSignal::render (float* out, int count) noexcept
{
    // Clamped to what is left of the segment, so it is 0 once the segment has ended.
    const int n = (int) std::min<std::int64_t> (count, remaining());

    switch (segment.kind)
    {
        case Kind::rest:
            for (int i = 0; i < n; ++i)
                out[i] = 0.0f;
            break;

        case Kind::noise:
        {
            std::uniform_real_distribution<float> white (-1.0f, 1.0f);
            for (int i = 0; i < n; ++i)
                out[i] = noiseLevel * white (random);
            break;
        }

        case Kind::tone:
        case Kind::bend:
            for (int i = 0; i < n; ++i)
            {
                const double t = (double) (position + i);
                double f = frequency;
                if (bendSemitones != 0.0 && t > bendStart)
                    f *= std::pow (2.0, bendSemitones * (t - bendStart) / ((double) segment.length - bendStart) / 12.0);

                double s = 0.0;
                for (int h = 0; h < 3; ++h)
                {
                    phase[h] += twoPi * f * (h + 1) / sampleRate;
                    // Wraps by one period to keep the phase small; this suffices while one step is
                    // under a period.
                    if (phase[h] > twoPi)
                        phase[h] -= twoPi;
                    s += harmonicLevels[h] * std::sin (phase[h]);
                }
                out[i] = (float) (amplitude * envelope * s / 1.65);
                envelope *= decayPerSample;
            }
            break;
    }

    position += n;
    return n;
}
