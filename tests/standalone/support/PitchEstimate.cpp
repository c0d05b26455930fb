/*
 * Estimates pitch by normalised autocorrelation. Every lag from sampleRate/maxHz to
 * sampleRate/minHz gets a correlation in [-1, 1]. The shortest lag that is a local peak within 90%
 * of the best one wins, and a parabola through its neighbours refines it.
 */
#include "PitchEstimate.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tovra_test
{
double autocorrelationPitch (const float* x, int n, double sampleRate, double minHz, double maxHz)
{
    const int minLag = (int) std::floor (sampleRate / maxHz);
    const int maxLag = (int) std::ceil (sampleRate / minHz);

    // At least two periods of the lowest pitch are needed: with the defaults at 44100 Hz, maxLag
    // is 882, so fewer than 1764 samples give 0.
    if (n < 2 * maxLag)
        return 0.0;

    auto correlation = [&] (int lag)
    {
        double xy = 0, xx = 0, yy = 0;
        for (int i = 0; i + lag < n; ++i)
        {
            xy += (double) x[i] * x[i + lag];
            xx += (double) x[i] * x[i];
            yy += (double) x[i + lag] * x[i + lag];
        }
        return (xx > 0 && yy > 0) ? xy / std::sqrt (xx * yy) : 0.0;
    };

    // The first lag whose correlation comes close to the best one: avoids octave errors (2x, 3x lags).
    double best = 0.0;
    // Sized maxLag + 2 so values[lag + 1] exists for every lag tested below; entries below minLag
    // stay 0.
    std::vector<double> values ((size_t) (maxLag + 2), 0.0);
    for (int lag = minLag; lag <= maxLag; ++lag)
        best = std::max (best, values[(size_t) lag] = correlation (lag));

    if (best < 0.5)
        return 0.0;

    for (int lag = std::max (minLag, 1); lag < maxLag; ++lag)
    {
        const double v = values[(size_t) lag];
        if (v >= 0.9 * best && v >= values[(size_t) lag - 1] && v >= values[(size_t) lag + 1])
        {
            // Parabolic interpolation around the peak for a sub-sample lag.
            const double a = values[(size_t) lag - 1], b = v, c = values[(size_t) lag + 1];
            const double denom = a - 2 * b + c;
            // Vertex offset of the parabola, within half a sample for a true peak; a flat top
            // (denom 0) keeps the integer lag.
            const double shift = denom != 0.0 ? 0.5 * (a - c) / denom : 0.0;
            return sampleRate / (lag + shift);
        }
    }

    return 0.0;
}
}
