/*
 * Checks BiquadFilter against its own coefficients: the low-pass set the constructor makes, the
 * difference equation in process, the peak type's identity and boost/cut mirroring, the stability
 * of each type id, and that the setters recompute coefficients but keep the delay state until
 * resetState. Each test builds fresh filters, so no state passes between tests.
 */
#include "BiquadFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST(BiquadFilter, TrackerLowpassCoefficients)
{
    // The frequency is a fraction of the sample rate (1000 Hz at 44100 is about 0.02268), with Q
    // 0.707 and 0 dB gain; the constructor yields a low-pass.
    BiquadFilter f(1000.0 / 44100.0, 0.707, 0.0);
    EXPECT_EQ(f.type, BiquadFilter::Lowpass);
    EXPECT_NEAR(f.a0, 0.0046039, 1e-7);
    EXPECT_NEAR(f.a1, 0.0092079, 1e-7);
    EXPECT_NEAR(f.a2, 0.0046039, 1e-7);
    EXPECT_NEAR(f.b1, -1.79907, 1e-5);
    EXPECT_NEAR(f.b2, 0.81749, 1e-5);
    // Exact equalities: the low-pass numerator is a0, 2·a0, a0.
    EXPECT_EQ(f.a1, 2.0 * f.a0);
    EXPECT_EQ(f.a2, f.a0);
}

TEST(BiquadFilter, ImpulseResponseFollowsTheDifferenceEquation)
{
    BiquadFilter f(1000.0 / 44100.0, 0.707, 0.0);
    std::vector<float> out;
    for (int n = 0; n < 6; ++n)
        out.push_back(f.process(n == 0 ? 1.0f : 0.0f));
    // With zeroed state, the first output of a unit impulse is a0 alone, narrowed to float.
    EXPECT_EQ(out[0], static_cast<float>(f.a0));
    // y[n] = a0 x[n] + a1 x[n-1] + a2 x[n-2] - b1 y[n-1] - b2 y[n-2]
    double y1 = f.a0, y2 = 0.0;
    // x[1] is 0 and y[-1] is 0, so y[1] = a1·1 − b1·y[0].
    const double y1Expected = f.a1 - f.b1 * y1;
    EXPECT_NEAR(out[1], y1Expected, 1e-7);
    y2 = y1;
    y1 = y1Expected;
    EXPECT_NEAR(out[2], f.a2 - f.b1 * y1 - f.b2 * y2, 1e-7);
    // A low-pass passes DC: the step response settles at 1.
    BiquadFilter step(1000.0 / 44100.0, 0.707, 0.0);
    float last = 0.0f;
    for (int n = 0; n < 5000; ++n)
        last = step.process(1.0f);
    // 5000 samples, about 0.11 s at 44100, are enough for the step response to settle within 1e-5.
    EXPECT_NEAR(last, 1.0f, 1e-5f);
}

TEST(BiquadFilter, PeakWithoutGainIsIdentity)
{
    BiquadFilter f(0.05, 0.9, 0.0);
    f.type = BiquadFilter::Peak;
    f.calculateCoefficients();
    // With 0 dB gain the numerator equals the denominator, so process passes its input through
    // unchanged.
    EXPECT_NEAR(f.a0, 1.0, 1e-15);
    EXPECT_EQ(f.a1, f.b1);
    EXPECT_EQ(f.a2, f.b2);
    for (float x : { 0.5f, -0.25f, 0.125f, 0.0f, 0.75f })
        EXPECT_NEAR(f.process(x), x, 1e-6f);
}

TEST(BiquadFilter, PeakBoostAndCutMirror)
{
    BiquadFilter boost(0.05, 0.9, 6.0), cut(0.05, 0.9, -6.0);
    boost.type = cut.type = BiquadFilter::Peak;
    boost.calculateCoefficients();
    cut.calculateCoefficients();
    // The boost's numerator, normalised, is the cut's denominator, so their responses mirror in dB.
    EXPECT_NEAR(boost.a1 / boost.a0, cut.b1, 1e-12);
    EXPECT_NEAR(boost.a2 / boost.a0, cut.b2, 1e-12);
    EXPECT_NEAR(cut.a1 / cut.a0, boost.b1, 1e-12);
    EXPECT_NEAR(cut.a2 / cut.a0, boost.b2, 1e-12);
    // In series they cancel.
    float y = 0.0f;
    for (int n = 0; n < 200; ++n)
    {
        const float x = (n % 7 == 0) ? 1.0f : -0.2f;
        y = cut.process(boost.process(x));
        // The 1e-4 tolerance absorbs the float rounding of the two filters in series.
        EXPECT_NEAR(y, x, 1e-4f) << n;
    }
}

TEST(BiquadFilter, EveryTypeIsStableAndUnknownTypeKeepsCoefficients)
{
    // Ids 0 to 6 with cut, flat and boost gains: a unit impulse must decay below 1e-6 within 20000
    // samples.
    for (int type = 0; type <= 6; ++type)
        for (double gain : { -6.0, 0.0, 6.0 })
        {
            BiquadFilter f(0.02, 0.707, gain);
            f.type = type;
            f.calculateCoefficients();
            float y = 0.0f;
            for (int n = 0; n < 20000; ++n)
                y = f.process(n == 0 ? 1.0f : 0.0f);
            EXPECT_LT(std::fabs(y), 1e-6f) << "type " << type << " gain " << gain;
        }
    BiquadFilter f(0.02, 0.707, 0.0);
    const double a0 = f.a0, b1 = f.b1;
    // Id 9 matches no type, so calculateCoefficients leaves the earlier low-pass values in place.
    f.type = 9;
    f.calculateCoefficients();
    EXPECT_EQ(f.a0, a0);
    EXPECT_EQ(f.b1, b1);
}

TEST(BiquadFilter, SettersAndReset)
{
    BiquadFilter f(0.02, 0.707, 0.0);
    f.process(1.0f);
    EXPECT_NE(f.z1, 0.0);
    f.setLowpass(0.01, 0.5, 0.0);
    EXPECT_NE(f.z1, 0.0);  // the state is kept
    EXPECT_EQ(f.frequency, 0.01);
    f.resetState();
    EXPECT_EQ(f.z1, 0.0);
    EXPECT_EQ(f.z2, 0.0);
    f.type = BiquadFilter::Peak;
    // setGain stores the gain and recomputes for the current type, here Peak.
    f.setGain(3.0);
    EXPECT_EQ(f.gainDecibels, 3.0);
    EXPECT_NE(f.a1, f.b1 * 0.5);
}
