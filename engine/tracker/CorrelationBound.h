#pragma once
#include <cmath>

// Decides whether r = (S - E) / E, with S and E summed in order in single precision and the difference and
// quotient rounded to single, is surely at most `low` or at least `high`, from sums of the same terms in
// another order: products (S), magnitudes (the sum of |older[k] * newer[k]|) and squares (E), each added
// in single precision. False when the bound cannot decide. Pure; any thread.
inline bool correlationSurelyOutsideFromSums(float products, float magnitudes, float squares, int length, double low,
                                             double high) noexcept
{
    // Any two ways of adding n single-precision terms differ by at most 2 * gamma_n * (sum of the terms'
    // magnitudes), gamma_n = n u / (1 - n u), u = 2^-24; 3 n u covers that and the rounding of the
    // magnitude sums themselves (n u stays below 1e-4 here).
    const double u = 1.0 / 16777216.0;
    const double slack = 3.0 * length * u;
    const double sumError = slack * magnitudes;
    const double energyError = slack * squares;
    const double energyLow = squares - energyError;
    const double energyHigh = squares + energyError;
    if (!(energyLow > 0.0) || !std::isfinite(energyHigh) || !std::isfinite(sumError) || !std::isfinite(products))
        return false;
    const double numeratorLow = (products - sumError) - energyHigh;
    const double numeratorHigh = (products + sumError) - energyLow;
    const double ratioLow = numeratorLow / (numeratorLow >= 0.0 ? energyLow : energyHigh);
    const double ratioHigh = numeratorHigh / (numeratorHigh >= 0.0 ? energyHigh : energyLow);
    // The ordered result also rounds the difference and the quotient to single: at most 2 u relative,
    // plus a margin for results near zero.
    const double roundedHigh = ratioHigh + 4.0 * u * std::fabs(ratioHigh) + 1e-30;
    const double roundedLow = ratioLow - 4.0 * u * std::fabs(ratioLow) - 1e-30;
    return roundedHigh <= low || roundedLow >= high;
}
