#pragma once
// The system's audio processor: owns the parameters, the pitch tracker, the MIDI stage, the internal
// sampler and the current preset, and runs the road of every audio block (tracker -> MIDI stage ->
// outputs and internal instrument).
//
// Built two ways (compile definition TOVRA_STANDALONE): the plug-in ("Tovra_Kelm", produces MIDI, mono
// or stereo main buses) and the standalone program's processor ("Tovra", produces no MIDI).
//
// Threads:
//  - Construction, destruction, presets, applySettings, createEditor: the message thread (a host thread in
//    plug-ins). The editor is deleted before the processor.
//  - prepareToPlay / releaseResources: the thread that starts or stops audio, never during a block.
//  - processBlock, processBlockBypassed: the audio thread. They allocate nothing, take no lock and never log.
//  - pitchTracker is replaced by prepareToPlay. Other threads (the editor's timer and controls) must hold
//    trackerLock while they use it; the audio thread needs no lock because preparation never overlaps a
//    block. Use `withTracker` for short reads.
//  - inputPeak: raised by the audio thread, read and reset by the editor (atomic).
#include "MIDI_Backend.h"
#include "MidiEventRecord.h"
#include "PitchTracker.h"
#include "SamplerEngine.h"
#include "SharedLookAndFeel.h"
#include "TovraParameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

#if TOVRA_STANDALONE
 #include "ExternalSynthManager.h"
 #include "QuickExit.h"
#endif

#include <atomic>
#include <memory>

class TovraAudioProcessor : public juce::AudioProcessor,
                            public TovraParameters
{
public:
    TovraAudioProcessor();
    ~TovraAudioProcessor() override;

    //==========================================================================
    // Audio
    // Both end at once every note sounding on the MIDI port (on the channel it went out on); the host's
    // MIDI and the instruments hear the end of the notes with the next block.
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using juce::AudioProcessor::processBlock;
    // The host's bypass (audio thread): the input passes through as with JUCE's bypass and no note is
    // tracked; the first bypassed block ends every note still sounding, in the host's MIDI, on the MIDI
    // port (on the channel each went out on) and in the internal instrument.
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using juce::AudioProcessor::processBlockBypassed;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==========================================================================
    // Identity and host answers
    const juce::String getName() const override;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    // Hosts keep nothing of the plug-in: every start comes from the default preset.
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
    void setCurrentProgramStateInformation (const void*, int) override {}
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    const juce::String getInputChannelName (int channelIndex) const override { return juce::String (channelIndex + 1); }
    const juce::String getOutputChannelName (int channelIndex) const override { return juce::String (channelIndex + 1); }
    bool isInputChannelStereoPair (int) const override { return true; }
    bool isOutputChannelStereoPair (int) const override { return true; }
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
    bool silenceInProducesSilenceOut() const override { return false; }

    //==========================================================================
    // Settings and presets (message thread)

    // Pushes the parameter values into the tracker and selects the internal instrument.
    void applySettings();

    // Loads the preset named by presetName into the parameters (or saves the current values under that
    // name when its file is missing), then applySettings. False when nothing could be loaded or written.
    bool readSettingsFile();
    // Saves the current values as the preset named by presetName. False when the name is refused or
    // the file could not be written; the preset that was there stays as it was.
    bool writeSettingsFile();
    // True when some parameter differs from the preset last read or written (or there is none).
    bool parametersDifferFromPreset();

    // Runs fn (PitchTracker&) with the current tracker, holding trackerLock. For other threads than the
    // audio thread.
    template <typename Fn>
    auto withTracker (Fn&& fn)
    {
        const juce::ScopedLock lock (trackerLock);
        return fn (*pitchTracker);
    }

#if TOVRA_STANDALONE
    // Asks the external-instrument manager to load entry `index` of its known-plug-in list. False when no
    // load was started (no such entry, or its file is gone).
    bool loadExternalSynth (int index);
#endif

    //==========================================================================
    std::atomic<float> inputPeak { 0.0f };
    std::unique_ptr<MIDI_Backend> midiBackend;
    std::unique_ptr<PitchTracker> pitchTracker;
    juce::CriticalSection trackerLock;
#if TOVRA_STANDALONE
    // The hosted instrument's manager (declared before the buffer, so that it is deleted after it). Its
    // pluginInstance is read by the audio thread under the callback lock; see ExternalSynthManager.h.
    std::unique_ptr<ExternalSynthManager> externalSynthManager;
    std::unique_ptr<juce::AudioBuffer<float>> externalSynthBuffer; // the hosted instrument renders into it
    // Ends the notes sounding on the MIDI device, and keeps the device from every later block, when the
    // program must end at once (QuickExit.h). A device may not answer: these last words come after those
    // that cannot hang (a scan noting the plug-in it was trying), whenever the scan began.
    std::unique_ptr<QuickExit::Registration> quickExitNoteOffs;
#endif
    std::unique_ptr<SamplerEngine> samplerEngine;
    std::unique_ptr<juce::String> presetName;
    std::unique_ptr<MidiEventRecord[]> trackerEvents;
    SharedLookAndFeel lookAndFeel; // JUCE's default look-and-feel while any processor lives
    std::unique_ptr<juce::XmlElement> settingsXml;

    // Largest block size of the last preparation (0 before the first).
    int getPreparedBlockSize() const noexcept { return preparedBlockSize; }

private:
    static BusesProperties stereoMainBuses();
    void copySettingsInto (PitchTracker& tracker) const;
    void processPiece (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages, int numSamples);
    void processOversizedBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages);
#if TOVRA_STANDALONE
    void renderHostedInstrument (juce::AudioPluginInstance& instance, juce::AudioBuffer<float>& buffer,
                                 juce::MidiBuffer& midiMessages, int numSamples);
#endif
    void releaseSoundingNotes (juce::MidiBuffer& midiMessages, const int* chordDegrees);
    void readChordDegrees (int* degrees) const;

    // Made at preparation, so that no block allocates.
    int preparedBlockSize = 0;
    int trackerEventCapacity = 0;
    juce::AudioBuffer<float> workBuffer;
    juce::MidiBuffer pieceMidi, oversizedBlockMidi;
    // Set when preparation or releaseResources forgets the tracker's note: the next block ends every note
    // still sounding, so that none hangs in the host or in the instruments (the MIDI port hears it at once).
    std::atomic<bool> notesToRelease { false };
    bool bypassed = false; // the last block was a bypassed one (audio thread only)

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TovraAudioProcessor)
};
