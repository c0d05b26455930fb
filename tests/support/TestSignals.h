#pragma once
// The test signals of every test and benchmark: sines at a frequency or a MIDI note, silence, a glide,
// plucked tones with harmonics and a decay, and the two exact-arithmetic phrases of the tracker's golden
// records. Tests compare the tracker's records against stored values, so no function here may change a
// sample it makes: add a new function rather than altering one.
//
// Plain functions of their arguments, callable from any thread; no JUCE, so the signal-code tests can use them.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace tovra_test
{
constexpr double kPi = 3.14159265358979323846;

inline double noteFrequency (double midiNote) { return 440.0 * std::pow (2.0, (midiNote - 69.0) / 12.0); }

// Sample `index` of a sine that is at phase zero at sample 0.
inline float sineSample (double frequency, double amplitude, double index, double sampleRate)
{
    return static_cast<float> (amplitude * std::sin (2.0 * kPi * frequency * index / sampleRate));
}

// `count` samples of that sine from sample `firstIndex` on, so blocks cut from one long tone join seamlessly.
inline void fillSine (float* out, int count, double frequency, double amplitude, double sampleRate,
                      long long firstIndex = 0)
{
    for (int i = 0; i < count; ++i)
        out[i] = sineSample (frequency, amplitude, static_cast<double> (firstIndex + i), sampleRate);
}

inline std::vector<float> sineTone (double frequency, double amplitude, double seconds, double sampleRate)
{
    std::vector<float> out (static_cast<size_t> (seconds * sampleRate));
    for (size_t n = 0; n < out.size(); ++n)
        out[n] = sineSample (frequency, amplitude, static_cast<double> (n), sampleRate);
    return out;
}

inline std::vector<float> silence (double seconds, double sampleRate)
{
    return std::vector<float> (static_cast<size_t> (seconds * sampleRate), 0.0f);
}

inline void append (std::vector<float>& a, const std::vector<float>& b) { a.insert (a.end(), b.begin(), b.end()); }

// The next sample of a sine whose frequency may change from sample to sample; `phase` carries it on.
inline float nextSineSample (double& phase, double frequency, double amplitude, double sampleRate)
{
    phase += 2.0 * kPi * frequency / sampleRate;
    return static_cast<float> (amplitude * std::sin (phase));
}

// A sine whose pitch moves evenly from `fromNote` to `toNote` over `seconds`, continuous in phase.
inline std::vector<float> glide (double fromNote, double toNote, double amplitude, double seconds, double sampleRate,
                                 double& phase)
{
    std::vector<float> out (static_cast<size_t> (seconds * sampleRate));
    for (size_t n = 0; n < out.size(); ++n)
    {
        const double note = fromNote + (toNote - fromNote) * static_cast<double> (n) / static_cast<double> (out.size());
        out[n] = nextSineSample (phase, noteFrequency (note), amplitude, sampleRate);
    }
    return out;
}

// A string-like note: partial k (k = 1, 2, ...) at levels[k - 1], a linear attack over `attackSeconds`
// (none when 0) and an exponential decay with time constant `decaySeconds`, scaled by `amplitude`.
inline std::vector<float> harmonicTone (double frequency, double seconds, double sampleRate, double amplitude,
                                        const std::vector<double>& levels, double attackSeconds, double decaySeconds)
{
    std::vector<float> out (static_cast<size_t> (seconds * sampleRate));
    for (size_t i = 0; i < out.size(); ++i)
    {
        const double t = static_cast<double> (i) / sampleRate;
        double v = 0.0;
        for (size_t k = 1; k <= levels.size(); ++k)
            v += levels[k - 1] * std::sin (2.0 * kPi * frequency * static_cast<double> (k) * t);
        const double attack = attackSeconds > 0.0 ? std::min (1.0, t / attackSeconds) : 1.0;
        out[i] = static_cast<float> (amplitude * v * attack * std::exp (-t / decaySeconds));
    }
    return out;
}

// A plucked-string-like tone: harmonics 1 to 6 at 1/k, a 5 ms attack and a 0.8 s decay; peaks near `peak`.
inline std::vector<float> pluckedTone (double frequency, double seconds, double sampleRate, float peak = 0.5f)
{
    return harmonicTone (frequency, seconds, sampleRate, 0.6 * peak,
                         { 1.0, 1.0 / 2, 1.0 / 3, 1.0 / 4, 1.0 / 5, 1.0 / 6 }, 0.005, 0.8);
}

// --- Exact arithmetic only (no libm), so that the golden records hold on every machine ---

// Uniform noise in [-1, 1) from a linear congruential generator; `state` is its seed and carries it on.
inline float pseudoRandom (std::uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return static_cast<float> (static_cast<std::int32_t> (state >> 8) - (1 << 23)) / static_cast<float> (1 << 23);
}


// Plucked strings (Karplus-Strong): for each (period, seconds) a burst of noise in a line of `period`
// samples, then a two-tap average with decay; `gap` seconds of silence after each note.
inline std::vector<float> pluckedPhrase (const std::vector<std::pair<int, double>>& notes, int rate, float gap)
{
    std::uint32_t seed = 12345u;
    std::vector<float> out;
    for (const auto& [period, seconds] : notes)
    {
        std::vector<float> line (static_cast<size_t> (period));
        for (auto& v : line)
            v = 0.6f * pseudoRandom (seed);
        const size_t length = static_cast<size_t> (seconds * rate);
        for (size_t n = 0; n < length; ++n)
        {
            const size_t i = n % static_cast<size_t> (period);
            const size_t j = (n + 1) % static_cast<size_t> (period);
            const float v = line[i];
            line[i] = 0.4985f * (line[i] + line[j]);
            out.push_back (v);
        }
        for (int n = 0; n < static_cast<int> (gap * static_cast<float> (rate)); ++n)
            out.push_back (0.0f);
    }
    return out;
}

// A parabolic wave (a close cousin of a sine) gliding from one period to another between 30 % and 70 % of
// its length, made of multiplications only.
inline std::vector<float> parabolicGlide (double fromPeriod, double toPeriod, double seconds, int rate, double amplitude)
{
    std::vector<float> out;
    double phase = 0.0;
    const size_t length = static_cast<size_t> (seconds * rate);
    for (size_t n = 0; n < length; ++n)
    {
        const double t = static_cast<double> (n) / static_cast<double> (length);
        const double period = fromPeriod + (toPeriod - fromPeriod) * (t < 0.3 ? 0.0 : (t > 0.7 ? 1.0 : (t - 0.3) / 0.4));
        phase += 1.0 / period;
        if (phase >= 1.0)
            phase -= 1.0;
        const double p = phase < 0.5 ? phase : phase - 0.5;
        const double sign = phase < 0.5 ? 1.0 : -1.0;
        out.push_back (static_cast<float> (amplitude * sign * 16.0 * p * (0.5 - p)));
    }
    return out;
}
} // namespace tovra_test
