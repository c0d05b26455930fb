#pragma once

// Fires on a sudden rise of the raw input: a magnitude above `factor` times the reference peak. After an
// onset the peak follows the input up to the next zero crossing; it never decays, only a reset lowers it.
// Not thread-safe: the tracker's audio thread only.
struct OnsetDetector
{
    bool armed = false;          // an onset fired and no zero crossing has followed yet
    float peak = kResetPeak;     // the reference magnitude
    float lastValue = 0.0f;      // the previous input sample
    float factor = 1.5f;

    static constexpr float kResetPeak = 0.0006666667f;  // 1.5 times this is 0.001

    void reset() noexcept
    {
        factor = 1.5f;
        armed = false;
        peak = kResetPeak;
        lastValue = 0.0f;
    }

    // x is the input sample, magnitude its absolute value; true when an onset fires on it.
    bool step(float x, float magnitude) noexcept
    {
        const bool zeroCrossing = (lastValue > 0.0f && x < 0.0f) || (lastValue < 0.0f && x > 0.0f);
        if (armed)
        {
            if (magnitude > peak)
                peak = magnitude;
            if (zeroCrossing)
                armed = false;
            lastValue = x;
            return false;
        }
        if (magnitude > factor * peak)
        {
            peak = magnitude;
            armed = true;
            lastValue = x;
            return true;
        }
        lastValue = x;
        return false;
    }
};
