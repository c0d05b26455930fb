/*
 * Hands reverb parameters from the message thread to the audio thread through a flag and a spin
 * lock. The audio side only ever tries the lock, so processing never blocks.
 */
#include "SamplerReverb.h"

// Both copies start from juce::Reverb's defaults, so getParameters returns real values before any
// set.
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
    // The flag is cleared under the lock, so a set that follows raises it again and is not lost.
    hasPending.store (false, std::memory_order_relaxed);
}

void SamplerReverb::processStereo (float* left, float* right, int numSamples) noexcept
{
    applyPendingParameters();
    reverb.processStereo (left, right, numSamples);
}

void SamplerReverb::processMono (float* samples, int numSamples) noexcept
{
    applyPendingParameters();
    reverb.processMono (samples, numSamples);
}
