/*
 * Turns a filter type, a normalised frequency, a Q and a gain in dB into the five coefficients
 * that process() uses, and holds the setters that change those inputs; each setter stores its
 * values and then recomputes the coefficients at once, so the section never runs with coefficients
 * from older settings.
 */
#include "BiquadFilter.h"

#include <cmath>

BiquadFilter::BiquadFilter(double frequencyIn, double qIn, double gainDecibelsIn)
    : type(Lowpass), frequency(frequencyIn), q(qIn), gainDecibels(gainDecibelsIn)
{
    // The coefficients come from the members set in the initialiser list, so this call must follow
    // them; the state then starts at zero, so the first output is input * a0.
    calculateCoefficients();
    z1 = z2 = 0.0;
}

void BiquadFilter::setGain(double newGainDecibels)
{
    gainDecibels = newGainDecibels;
    calculateCoefficients();
}

void BiquadFilter::setLowpass(double newFrequency, double newQ, double newGainDecibels)
{
    type = Lowpass;
    frequency = newFrequency;
    q = newQ;
    gainDecibels = newGainDecibels;
    calculateCoefficients();
}

void BiquadFilter::calculateCoefficients()
{
    const double pi = 3.14159265358979323846;
    // V is the linear amplitude of |gain|; for example, 6 dB gives about 1.995 and 0 dB gives 1.
    // The sign is kept apart in `boost`.
    const double V = std::pow(10.0, std::fabs(gainDecibels) / 20.0);
    // This is the prewarped bilinear term. A normalised frequency of 0.25 gives K = 1, and the
    // value grows without bound as the frequency nears 0.5.
    const double K = std::tan(pi * frequency);
    const double KK = K * K;
    const double sqrt2 = std::sqrt(2.0);
    const double sqrt2V = std::sqrt(2.0 * V);
    // At 0 dB, V is 1 and the boost branches below give a0 = 1, a1 = b1 and a2 = b2, which passes
    // the input unchanged.
    const bool boost = gainDecibels >= 0.0;
    double n = 0.0;

    switch (type)
    {
        // n scales the result so that the leading feedback coefficient is 1. For example,
        // frequency 0.25 and q 0.707 give K = 1 and n ≈ 0.293, so a0 ≈ 0.293, a1 ≈ 0.586, a2 ≈
        // 0.293, b1 = 0 and b2 ≈ 0.172.
        case Lowpass:
            n = 1.0 / (1.0 + K / q + KK);
            a0 = KK * n;
            a1 = 2.0 * a0;
            a2 = a0;
            b1 = 2.0 * (KK - 1.0) * n;
            b2 = (1.0 - K / q + KK) * n;
            break;

        case Highpass:
            n = 1.0 / (1.0 + K / q + KK);
            a0 = 1.0 * n;
            a1 = -2.0 * a0;
            a2 = a0;
            b1 = 2.0 * (KK - 1.0) * n;
            b2 = (1.0 - K / q + KK) * n;
            break;

        case Bandpass:
            n = 1.0 / (1.0 + K / q + KK);
            a0 = K / q * n;
            a1 = 0.0;
            a2 = -a0;
            b1 = 2.0 * (KK - 1.0) * n;
            b2 = (1.0 - K / q + KK) * n;
            break;

        case Notch:
            n = 1.0 / (1.0 + K / q + KK);
            a0 = (1.0 + KK) * n;
            a1 = 2.0 * (KK - 1.0) * n;
            a2 = a0;
            b1 = a1;
            b2 = (1.0 - K / q + KK) * n;
            break;

        case Peak:
            // A cut moves V from the numerator to the denominator, so a cut of g dB undoes a boost
            // of g dB at the same frequency and Q.
            if (boost)
            {
                n = 1.0 / (1.0 + K / q + KK);
                a0 = (1.0 + V * K / q + KK) * n;
                a1 = 2.0 * (KK - 1.0) * n;
                a2 = (1.0 - V * K / q + KK) * n;
                b1 = a1;
                b2 = (1.0 - K / q + KK) * n;
            }
            else
            {
                n = 1.0 / (1.0 + V * K / q + KK);
                a0 = (1.0 + K / q + KK) * n;
                a1 = 2.0 * (KK - 1.0) * n;
                a2 = (1.0 - K / q + KK) * n;
                b1 = a1;
                b2 = (1.0 - V * K / q + KK) * n;
            }
            break;

        case LowShelf:
            if (boost)
            {
                n = 1.0 / (1.0 + sqrt2 * K + KK);
                a0 = (1.0 + sqrt2V * K + V * KK) * n;
                a1 = 2.0 * (V * KK - 1.0) * n;
                a2 = (1.0 - sqrt2V * K + V * KK) * n;
                b1 = 2.0 * (KK - 1.0) * n;
                b2 = (1.0 - sqrt2 * K + KK) * n;
            }
            else
            {
                n = 1.0 / (1.0 + sqrt2V * K + V * KK);
                a0 = (1.0 + sqrt2 * K + KK) * n;
                a1 = 2.0 * (KK - 1.0) * n;
                a2 = (1.0 - sqrt2 * K + KK) * n;
                b1 = 2.0 * (V * KK - 1.0) * n;
                b2 = (1.0 - sqrt2V * K + V * KK) * n;
            }
            break;

        case HighShelf:
            if (boost)
            {
                n = 1.0 / (1.0 + sqrt2 * K + KK);
                a0 = (V + sqrt2V * K + KK) * n;
                a1 = 2.0 * (KK - V) * n;
                a2 = (V - sqrt2V * K + KK) * n;
                b1 = 2.0 * (KK - 1.0) * n;
                b2 = (1.0 - sqrt2 * K + KK) * n;
            }
            else
            {
                n = 1.0 / (V + sqrt2V * K + KK);
                a0 = (1.0 + sqrt2 * K + KK) * n;
                a1 = 2.0 * (KK - 1.0) * n;
                a2 = (1.0 - sqrt2 * K + KK) * n;
                b1 = 2.0 * (KK - V) * n;
                b2 = (V - sqrt2V * K + KK) * n;
            }
            break;

        default:
            break;  // unknown type: keep the coefficients as they are
    }
}
