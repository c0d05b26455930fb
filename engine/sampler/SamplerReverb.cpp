#include "SamplerReverb.h"

SamplerReverb::SamplerReverb() : requested (reverb.getParameters()), pending (requested) {}

void SamplerReverb::setParameters (const Parameters& newParameters)
{
    requested = newParameters;

    const juce::SpinLock::ScopedLockType lock (pendingLock);
    pending = newParameters;
    hasPending.store (true, std::memory_order_release);
}

void SamplerReverb::applyPendingParameters() noexcept
{
    if (! hasPending.load (std::memory_order_acquire))
        return;

    // The message thread holds the lock only for a copy; if it does right now, take them next block.
    const juce::SpinLock::ScopedTryLockType lock (pendingLock);
    if (! lock.isLocked())
        return;

    reverb.setParameters (pending);
    hasPending.store (false, std::memory_order_relaxed);
}

namespace
{
// -120 dB: a tail below this is far under any playback noise floor.
constexpr float inaudibleLevel = 1.0e-6f;

// The first echo of a sound leaves the reverb only after its comb and all-pass delays (about 3300 samples
// at 44.1 kHz, 14400 at 192 kHz), so quiet output right after a sound proves nothing. Rest only after a
// quiet stretch longer than that at any supported rate.
constexpr int quietSamplesBeforeRest = 32768;

float peakOf (const float* samples, int numSamples) noexcept
{
    const auto range = juce::FloatVectorOperations::findMinAndMax (samples, numSamples);
    return juce::jmax (-range.getStart(), range.getEnd());
}
}  // namespace

void SamplerReverb::restIfQuiet (bool inputWasSilent, float outputPeak, int numSamples) noexcept
{
    if (! inputWasSilent || outputPeak >= inaudibleLevel)
    {
        quietSamples = 0;
        return;
    }

    quietSamples = juce::jmin (quietSamples + numSamples, quietSamplesBeforeRest);
    if (quietSamples >= quietSamplesBeforeRest)
    {
        reverb.reset();   // drop the inaudible remainder so the next sound starts from a clean state
        idle = true;
        quietSamples = 0;
    }
}

void SamplerReverb::processStereo (float* left, float* right, int numSamples) noexcept
{
    applyPendingParameters();
    if (numSamples <= 0)
        return;

    const bool inputSilent = peakOf (left, numSamples) == 0.0f && peakOf (right, numSamples) == 0.0f;
    if (inputSilent && idle)
        return;   // silence in, nothing ringing: the output stays silent

    idle = false;
    reverb.processStereo (left, right, numSamples);
    restIfQuiet (inputSilent, juce::jmax (peakOf (left, numSamples), peakOf (right, numSamples)), numSamples);
}

void SamplerReverb::processMono (float* samples, int numSamples) noexcept
{
    applyPendingParameters();
    if (numSamples <= 0)
        return;

    const bool inputSilent = peakOf (samples, numSamples) == 0.0f;
    if (inputSilent && idle)
        return;

    idle = false;
    reverb.processMono (samples, numSamples);
    restIfQuiet (inputSilent, peakOf (samples, numSamples), numSamples);
}
