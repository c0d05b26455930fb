#pragma once

// Second-order IIR section (transposed direct form II, double precision) whose coefficients come from a
// filter type, a normalised frequency (frequency / sample rate), a Q and a gain in dB through the bilinear
// transform with prewarping. Not thread-safe: owned and used by one thread (the tracker's audio thread).
class BiquadFilter
{
public:
    enum Type
    {
        Lowpass = 0,
        Highpass = 1,
        Bandpass = 2,
        Notch = 3,
        Peak = 4,
        LowShelf = 5,
        HighShelf = 6
    };

    // A low-pass section with a zero state.
    BiquadFilter(double frequency, double q, double gainDecibels);

    // Recomputes a0..b2 from type, frequency, q and gainDecibels. A type outside 0..6 keeps the old ones.
    void calculateCoefficients();

    // One sample through the section; the result is rounded to single precision.
    float process(float input) noexcept
    {
        const double in = input;
        const double out = in * a0 + z1;
        z1 = in * a1 + z2 - b1 * out;
        z2 = in * a2 - b2 * out;
        return static_cast<float>(out);
    }

    void setGain(double newGainDecibels);
    // Switches to a low-pass with the given values; the state is kept.
    void setLowpass(double newFrequency, double newQ, double newGainDecibels);
    void resetState() noexcept { z1 = z2 = 0.0; }

    int type = Lowpass;
    double a0 = 1.0, a1 = 0.0, a2 = 0.0;  // feed-forward
    double b1 = 0.0, b2 = 0.0;            // feedback (the leading coefficient is 1)
    double frequency = 0.0;               // frequency / sample rate
    double q = 0.707;
    double gainDecibels = 0.0;            // peak and shelf types only
    double z1 = 0.0, z2 = 0.0;
};
