// Preparation and the road of one audio block.
#include "TovraAudioProcessor.h"

#include <cmath>
#include <limits>

namespace
{
// The MIDI stage takes a 16-bit record count and the tracker writes up to four records per sample, so
// one piece of a block is at most this long.
constexpr int maxPieceLength = 16383;
constexpr int maxEventsPerSample = 4;

// Room for the MIDI of one block, so that adding the block's notes does not allocate.
constexpr size_t midiBytesReserved = 8192;

// The tracker's recursive filters overflow, and then stay NaN for good, on samples near the float limit.
// No real signal comes near this bound (600 dB above full scale); it leaves the filters a margin of 1e8.
constexpr float maxTrackedMagnitude = 1.0e30f;

// A plug-in upstream may send NaN or infinite samples. They count as silence everywhere the input goes
// (tracker, meter, monitoring, the input-through sound), so that nothing downstream is poisoned.
void silenceNonFiniteSamples (float* samples, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        const float x = samples[i];
        samples[i] = std::abs (x) <= std::numeric_limits<float>::max() ? x : 0.0f; // false for NaN
    }
}
} // namespace

void TovraAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    const int blockSize = juce::jmax (1, maximumExpectedSamplesPerBlock);

    // The new tracker is complete, settings included, before any other thread can see it; the old one is
    // deleted only once nobody holding trackerLock can still be using it.
    auto newTracker = std::make_unique<PitchTracker> ((int) sampleRate);
    copySettingsInto (*newTracker);
    // The new tracker knows nothing of the note the old one may be holding: the MIDI device hears the end
    // of its notes now, the host and the instruments with the next block.
    midiBackend->releaseDeviceNotes();
    notesToRelease = true;
    {
        const juce::ScopedLock lock (trackerLock);
        std::swap (pitchTracker, newTracker);
    }
    newTracker.reset();

    applySettings();

    const int pieceLength = juce::jmin (blockSize, maxPieceLength);
    trackerEventCapacity = maxEventsPerSample * pieceLength;
    trackerEvents.reset (new MidiEventRecord[(size_t) trackerEventCapacity]()); // zeroed
    workBuffer.setSize (1, pieceLength, false, true, false);
    pieceMidi.ensureSize (midiBytesReserved);
    oversizedBlockMidi.ensureSize (midiBytesReserved);
    preparedBlockSize = pieceLength;

    samplerEngine->setSampleRate (sampleRate);

#if TOVRA_STANDALONE
    externalSynthBuffer = std::make_unique<juce::AudioBuffer<float>> (513, blockSize);

    if (auto* instance = externalSynthManager->pluginInstance.load())
        instance->prepareToPlay (sampleRate, blockSize);
#endif
}

void TovraAudioProcessor::releaseResources()
{
    // Everything stays until the next preparation or destruction. The player has stopped, so a note
    // that was sounding ends now on the MIDI device (no block may come again) and with the next block
    // in the host and the instruments.
    midiBackend->releaseDeviceNotes();
    notesToRelease = true;
}

void TovraAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    juce::ScopedNoDenormals noDenormals;
    const int numSamples = buffer.getNumSamples();
    bypassed = false;

    if (preparedBlockSize == 0)
    {
        // Not prepared (hosts must prepare first): nothing to run the block with.
        buffer.clear();
        return;
    }

    if (numSamples <= preparedBlockSize)
        processPiece (buffer, midiMessages, numSamples);
    else
        processOversizedBlock (buffer, midiMessages);
}

void TovraAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    if (preparedBlockSize > 0)
    {
        // Nothing would end these notes while bypassed, nor afterwards: the tracker does not hear the
        // input meanwhile. Every bypassed block releases, so that a MIDI device that was busy at the first
        // still hears the end of its notes. The instrument's voices stop at once; its output is not heard
        // while bypassed.
        int chordDegrees[5];
        readChordDegrees (chordDegrees);
        releaseSoundingNotes (midiMessages, chordDegrees);
        if (! bypassed)
            samplerEngine->synth->allNotesOff (0, false);
    }
    bypassed = true;

    juce::AudioProcessor::processBlockBypassed (buffer, midiMessages);
}

// A block longer than the preparation announced: processed in pieces of the prepared size, so nothing is
// written past the buffers made for that size. Each piece's notes go out at the piece's first sample.
void TovraAudioProcessor::processOversizedBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    const int numSamples = buffer.getNumSamples();
    oversizedBlockMidi.clear();

    for (int start = 0; start < numSamples; start += preparedBlockSize)
    {
        const int length = juce::jmin (preparedBlockSize, numSamples - start);

        // Refers to the caller's channels; up to 32 channels this needs no allocation.
        juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);

        pieceMidi.clear();
        pieceMidi.addEvents (midiMessages, start, length, -start);
        processPiece (piece, pieceMidi, length);
        oversizedBlockMidi.addEvents (pieceMidi, 0, length, start);
    }

    midiMessages.swapWith (oversizedBlockMidi);
    oversizedBlockMidi.clear();
}

void TovraAudioProcessor::processPiece (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages, int n)
{
    int chordDegrees[5];
    readChordDegrees (chordDegrees);

    const int numChannels = buffer.getNumChannels();
    const int numInputs = juce::jmin (getMainBusNumInputChannels(), numChannels);
    const int numOutputs = juce::jmin (getMainBusNumOutputChannels(), numChannels);

    for (int ch = 0; ch < numInputs; ++ch)
        silenceNonFiniteSamples (buffer.getWritePointer (ch), n);

    // Output channels without an input channel hold garbage: clear them first.
    for (int ch = numInputs; ch < numOutputs; ++ch)
        buffer.clear (ch, 0, n);

    // The tracked mono input: with a stereo input the channel switch picks left or right.
    int trackedChannel = 0;
    if (getMainBusNumInputChannels() == 2 && numChannels >= 2 && ! boolValueOf (*channel1Param))
        trackedChannel = 1;

    if (numChannels > 0)
        workBuffer.copyFrom (0, 0, buffer, trackedChannel, 0, n);
    else
        workBuffer.clear (0, 0, n);
    auto* tracked = workBuffer.getWritePointer (0);
    juce::FloatVectorOperations::clip (tracked, tracked, -maxTrackedMagnitude, maxTrackedMagnitude, n);

    if (notesToRelease.exchange (false))
        releaseSoundingNotes (midiMessages, chordDegrees);

    int eventCount = 0;
    pitchTracker->processSamples (n, trackerEvents.get(), workBuffer.getReadPointer (0), eventCount, trackerEventCapacity);

    midiBackend->processMidiEvents (trackerEvents.get(), (uint16_t) juce::jlimit (0, 65535, eventCount), &midiMessages,
                                    intValueOf (*keyParam), intValueOf (*modeParam), chordDegrees,
                                    intValueOf (*portParam), floatValueOf (*pitchBendRangeParam),
                                    intValueOf (*velocityLimitParam), intValueOf (*transposeParam));

    // The tracker can forget a note it wrote: a second onset restarts the analysis, and when that ends
    // without a note the tracker waits for an onset while the first note still sounds. Only the next
    // tracked note would end it, so it ends here.
    if (pitchTracker->state == PitchTracker::WaitingForOnset && ! midiBackend->heldNotes.isEmpty())
        releaseSoundingNotes (midiMessages, chordDegrees);

    const float magnitude = workBuffer.getMagnitude (0, 0, n);
    if (magnitude > inputPeak.load (std::memory_order_relaxed))
        inputPeak.store (magnitude, std::memory_order_relaxed);

    if (boolValueOf (*wetParam))
        for (int ch = 0; ch < numOutputs; ++ch)
            buffer.copyFrom (ch, 0, workBuffer, 0, 0, n);

    const int synthSound = intValueOf (*synthSoundParam);
    if (synthSound != SamplerEngine::inputThrough)
        for (int ch = 0; ch < numOutputs; ++ch)
            buffer.clear (ch, 0, n);

    if (synthSound != SamplerEngine::noInstrument && ! samplerEngine->disabled.load())
    {
        // The output bus's channels only: a buffer may carry more (input channels of a host's wider
        // buffer), and their samples must not reach the instrument's stereo reverb. With fewer than 32
        // channels (the output bus has at most two) this view needs no allocation.
        juce::AudioBuffer<float> outputs (buffer.getArrayOfWritePointers(), numOutputs, n);
        samplerEngine->renderBlock (outputs, midiMessages, n);
    }

#if TOVRA_STANDALONE
    // The hosted instrument plays the same MIDI and replaces output channels 0 and 1 (channel 0 alone when
    // the buffer has one). The manager publishes and removes instances under the callback lock that is
    // held around this block, so the instance read here stays valid until the block ends.
    if (auto* instance = externalSynthManager->pluginInstance.load())
        renderHostedInstrument (*instance, buffer, midiMessages, n);
#endif
}

#if TOVRA_STANDALONE
void TovraAudioProcessor::renderHostedInstrument (juce::AudioPluginInstance& instance, juce::AudioBuffer<float>& buffer,
                                                  juce::MidiBuffer& midiMessages, int n)
{
    auto& hosted = *externalSynthBuffer;

    // Exactly this block's length: rendering more would run the instrument ahead of the audio and cut its
    // output at every block. Shrinking keeps the allocation (no allocation here).
    hosted.setSize (hosted.getNumChannels(), n, false, false, true);

    // Every channel the instrument uses starts silent. Otherwise it would hear, or add its voices to, what
    // an earlier block, an earlier instrument or another block length left in this memory, and a channel
    // it does not write (the second one of a mono instrument) would go out as it was. Only these few
    // channels: clearing all 513 every block would cost far more.
    const int instrumentOutputs = juce::jlimit (0, hosted.getNumChannels(), instance.getTotalNumOutputChannels());
    const int usedChannels = juce::jlimit (2, hosted.getNumChannels(),
                                           juce::jmax (instance.getTotalNumInputChannels(), instrumentOutputs));
    for (int ch = 0; ch < usedChannels; ++ch)
        juce::FloatVectorOperations::clear (hosted.getWritePointer (ch), n);

    instance.processBlock (hosted, midiMessages);

    // A mono instrument is heard on both sides, as hosts play a mono track centred. The instrument's NaN
    // or infinite samples go out as silence, as the input's do.
    for (int ch = 0; ch < juce::jmin (2, buffer.getNumChannels()); ++ch)
    {
        buffer.copyFrom (ch, 0, hosted, instrumentOutputs >= 2 ? ch : 0, 0, n);
        silenceNonFiniteSamples (buffer.getWritePointer (ch), n);
    }
}
#endif

// A tracker note-off, handed to the MIDI stage: it ends every note the stage still holds (chord notes
// included) in the block's MIDI and on the MIDI port.
void TovraAudioProcessor::releaseSoundingNotes (juce::MidiBuffer& midiMessages, const int* chordDegrees)
{
    MidiEventRecord noteOff;
    noteOff.byteCount = 3;
    noteOff.status = 0x80;

    midiBackend->processMidiEvents (&noteOff, 1, &midiMessages, intValueOf (*keyParam), intValueOf (*modeParam),
                                    chordDegrees, intValueOf (*portParam), floatValueOf (*pitchBendRangeParam),
                                    intValueOf (*velocityLimitParam), intValueOf (*transposeParam));
}

void TovraAudioProcessor::readChordDegrees (int* degrees) const
{
    for (int i = 0; i < 5; ++i)
        degrees[i] = intValueOf (*chordParams[i]);
}
