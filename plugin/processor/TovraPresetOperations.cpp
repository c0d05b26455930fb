// The processor's preset operations: the current preset's file and document.
#include "TovraAudioProcessor.h"

#include "PresetStore.h"

bool TovraAudioProcessor::readSettingsFile()
{
    const auto outcome = PresetStore::readSettings (*this, *presetName, settingsXml);
    // Settings are applied whatever the outcome, even when reading fails; only the loaded and
    // written outcomes count as success.
    applySettings();
    return outcome == PresetStore::ReadOutcome::loaded || outcome == PresetStore::ReadOutcome::written;
}

bool TovraAudioProcessor::writeSettingsFile()
{
    return PresetStore::writeSettings (*this, *presetName, settingsXml);
}

bool TovraAudioProcessor::parametersDifferFromPreset()
{
    // Compares the processor's current parameters with the document held in settingsXml.
    return PresetStore::parametersDiffer (*this, settingsXml.get());
}
