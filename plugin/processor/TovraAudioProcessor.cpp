#include "TovraAudioProcessor.h"

#if TOVRA_STANDALONE
 #include "ExternalSynthFiles.h"
#endif

#include "PresetFiles.h"
#include "TovraAudioProcessorEditor.h"


juce::AudioProcessor::BusesProperties TovraAudioProcessor::stereoMainBuses()
{
    return BusesProperties()
        .withInput ("Input", juce::AudioChannelSet::stereo(), true)
        .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

TovraAudioProcessor::TovraAudioProcessor()
    : juce::AudioProcessor (stereoMainBuses())
{
    // Without a home folder or rights the program still starts, just without the lock file.
    PresetFiles::createLockFileIfMissing();

    midiBackend = std::make_unique<MIDI_Backend>();
    pitchTracker = std::make_unique<PitchTracker> (44100);

    addTo (*this);

    inputPeak = 0.0f;
    samplerEngine = std::make_unique<SamplerEngine>();
    presetName = std::make_unique<juce::String> (PresetFiles::defaultPresetName);

    readSettingsFile();

    lookAndFeel.install();

    samplerEngine->selectInstrument (intValueOf (*synthSoundParam));

#if TOVRA_STANDALONE
    // With a known-plug-in list from an earlier run, the folders are scanned again for new or changed
    // plug-ins before the program's window shows.
    externalSynthManager = std::make_unique<ExternalSynthManager> (*this);
    quickExitNoteOffs = std::make_unique<QuickExit::Registration> (QuickExit::Turn::mayHang,
                                                                   [this] { midiBackend->releaseDeviceNotesForGood(); });

    if (ExternalSynthFiles::knownPluginListIsThere())
        externalSynthManager->scanForPlugins();
#endif
}

TovraAudioProcessor::~TovraAudioProcessor()
{
    // The look-and-feel stays JUCE's default while another processor lives; the last one removes it.
    lookAndFeel.reset();

    settingsXml.reset();
    trackerEvents.reset();
    presetName.reset();
    samplerEngine.reset();
#if TOVRA_STANDALONE
    externalSynthBuffer.reset();
    externalSynthManager.reset();   // unloads the hosted instrument and closes its window first
#endif
    {
        const juce::ScopedLock lock (trackerLock);
        pitchTracker.reset();
    }
#if TOVRA_STANDALONE
    // No block comes any more: once the device is silent here, a quick exit has nothing left to end.
    // Silenced before the registration goes, so that no moment is left without either.
    midiBackend->releaseDeviceNotes();
    quickExitNoteOffs.reset();      // waits while a quick exit ends the notes
#endif
    midiBackend.reset();            // ends the notes still sounding on the MIDI port, then closes it
}

//==============================================================================
const juce::String TovraAudioProcessor::getName() const
{
#if TOVRA_STANDALONE
    return "Tovra";
#else
    return "Tovra_Kelm";
#endif
}

bool TovraAudioProcessor::producesMidi() const
{
#if TOVRA_STANDALONE
    return false;
#else
    return true;
#endif
}

bool TovraAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
#if TOVRA_STANDALONE
    juce::ignoreUnused (layouts);
    return true;
#else
    // One in with one out, or two in with two out.
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();
    return in == out && (in == juce::AudioChannelSet::mono() || in == juce::AudioChannelSet::stereo());
#endif
}

juce::AudioProcessorEditor* TovraAudioProcessor::createEditor()
{
    return new TovraAudioProcessorEditor (*this);
}

bool TovraAudioProcessor::hasEditor() const
{
    return true;
}

//==============================================================================
void TovraAudioProcessor::applySettings()
{
    samplerEngine->selectInstrument (intValueOf (*synthSoundParam));

    const juce::ScopedLock lock (trackerLock);
    copySettingsInto (*pitchTracker);
}

void TovraAudioProcessor::copySettingsInto (PitchTracker& tracker) const
{
    tracker.confidenceThreshold = floatValueOf (*confidenceParam);
    tracker.referenceLevel = floatValueOf (*gainParam);
    tracker.bendsEnabled = boolValueOf (*bendsParam);
    tracker.legatoEnabled = boolValueOf (*legatoParam);
    tracker.convFilterEnabled = boolValueOf (*convFilterParam);
}

#if TOVRA_STANDALONE
bool TovraAudioProcessor::loadExternalSynth (int index)
{
    return externalSynthManager->instantiateExternalSynth (index, getSampleRate(), getBlockSize());
}
#endif

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TovraAudioProcessor();
}
