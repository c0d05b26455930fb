/*
 * Derives the candidate lags and the lag-to-note conversions from the sample rate: the table in
 * single precision, the other two in double.
 */
#include "LagTable.h"

#include <cmath>

void buildLagTable(int sampleRate, int* lags)
{
    const float rate = static_cast<float>(sampleRate);
    for (int i = 0; i < kLagCount; ++i)
    {
        const float exponent = static_cast<float>(i + 27) / 12.0f;
        // 2^e rounded once to single: exp2 in double is accurate well beyond single precision.
        const float power = static_cast<float>(std::exp2(static_cast<double>(exponent)));
        const float period = 1.0f / (power * 13.0f);
        // At 48000 Hz index 0 gives 1 / (13 * 2^2.25), about 1 / 61.84 s, times 48000 about 776.2,
        // so lag 776.
        lags[i] = static_cast<int>(std::round(period * rate));
    }
}

int maxLagForSampleRate(int sampleRate)
{
    return static_cast<int>(std::round(sampleRate / (std::pow(2.0, 25.0 / 12.0) * 13.75)));
}

int noteFromLag(int lag, int sampleRate)
{
    // Lags below 1 become 1, which keeps the quotient finite.
    if (lag < 1)
        lag = 1;
    const double semitones = 12.0 * std::log(sampleRate / (lag * 13.75)) / std::log(2.0) + 9.0;
    return static_cast<int>(std::round(semitones));
}
