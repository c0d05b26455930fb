#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

// The reverb behind the sampler: a juce::Reverb whose parameters the message thread may change while the
// audio thread runs it. New parameters are handed over and take effect at the start of the next block the
// audio thread processes, so a block is never processed with half-written parameters.
//
// Threads: setParameters and getParameters on the message thread (one at a time); processStereo and
// processMono on the audio thread only. Processing never waits and never allocates.
class SamplerReverb
{
public:
    using Parameters = juce::Reverb::Parameters;

    SamplerReverb();

    // Message thread. Queues the parameters for the audio thread.
    void setParameters (const Parameters& newParameters);

    // Message thread. The parameters most recently set (possibly not applied to audio yet).
    const Parameters& getParameters() const noexcept { return requested; }

    // Audio thread. Apply any parameters handed over, then process.
    void processStereo (float* left, float* right, int numSamples) noexcept;
    void processMono (float* samples, int numSamples) noexcept;

private:
    void applyPendingParameters() noexcept;

    juce::Reverb reverb;          // audio thread only once processing has started
    Parameters requested;         // message thread only
    Parameters pending;           // guarded by pendingLock
    juce::SpinLock pendingLock;   // held only to copy `pending`; the audio thread only ever tries it
    std::atomic<bool> hasPending { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SamplerReverb)
};
