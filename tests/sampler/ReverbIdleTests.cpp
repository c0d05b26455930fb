// The reverb rests on silence to save the idle audio thread, but never cuts an audible tail: its output
// stays within -120 dB of an always-running reverb, and a sound after a rest reverberates as from new.

#include "SamplerReverb.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr int blockSize = 128;

// A short burst in the first block, then silence: the wet echo leaves the reverb only after its delay
// lines, so the first silent blocks come out (nearly) silent although a tail is on its way.
juce::AudioBuffer<float> burstThenSilence (int length)
{
    juce::AudioBuffer<float> buffer (2, length);
    buffer.clear();
    for (int ch = 0; ch < 2; ++ch)
        tovra_test::fillSine (buffer.getWritePointer (ch), 64, 2100.0, 0.8, 44100.0);
    return buffer;
}

template <typename Reverb>
void processInBlocks (Reverb& reverb, juce::AudioBuffer<float>& buffer)
{
    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        const int n = juce::jmin (blockSize, buffer.getNumSamples() - start);
        reverb.processStereo (buffer.getWritePointer (0, start), buffer.getWritePointer (1, start), n);
    }
}

float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    float largest = 0.0f;
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            largest = juce::jmax (largest, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));
    return largest;
}
}  // namespace

TEST (SamplerReverbIdle, ABurstKeepsItsWholeTailAndTheReverbRestsAfterwards)
{
    SamplerReverb resting;
    juce::Reverb always;
    const int length = 44100 * 12;
    auto a = burstThenSilence (length), b = burstThenSilence (length);

    processInBlocks (resting, a);
    processInBlocks (always, b);

    EXPECT_LT (largestDifference (a, b), 1.0e-6f);
    EXPECT_GT (a.getMagnitude (0, 4000, 20000), 1.0e-3f) << "the tail must ring after the first silent blocks";
    EXPECT_TRUE (resting.isIdle());
}

TEST (SamplerReverbIdle, SilenceFromTheStartRestsAndStaysSilent)
{
    SamplerReverb reverb;
    juce::AudioBuffer<float> silence (2, 40000);
    silence.clear();

    processInBlocks (reverb, silence);

    EXPECT_TRUE (reverb.isIdle());
    EXPECT_EQ (silence.getMagnitude (0, silence.getNumSamples()), 0.0f);
}

TEST (SamplerReverbIdle, ASoundAfterARestReverberatesLikeAFreshReverb)
{
    SamplerReverb reverb;
    juce::AudioBuffer<float> silence (2, 40000);
    silence.clear();
    processInBlocks (reverb, silence);
    ASSERT_TRUE (reverb.isIdle());

    juce::Reverb fresh;
    auto a = burstThenSilence (20000), b = burstThenSilence (20000);
    processInBlocks (reverb, a);
    processInBlocks (fresh, b);

    EXPECT_FALSE (reverb.isIdle());
    EXPECT_EQ (largestDifference (a, b), 0.0f);
}
