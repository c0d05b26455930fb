#pragma once

namespace tovra_test
{
/** Fundamental frequency of a periodic signal by normalised autocorrelation over the lags of
    [minHz, maxHz]; 0 when nothing is periodic enough (best correlation below 0.5). */
double autocorrelationPitch (const float* samples, int numSamples, double sampleRate,
                             double minHz = 50.0, double maxHz = 2000.0);
}
