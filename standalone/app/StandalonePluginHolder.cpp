/*
 * Owns the processor, the device manager and the player that joins them. The constructor makes the
 * processor and registers the player for audio and MIDI. It then opens the device from saved or
 * preferred settings and restores the processor's saved state, and only after that hands the
 * processor to the player. The destructor undoes this in reverse, and createPlugin and
 * deletePlugin let the window swap the processor in between. With null settings, nothing is loaded
 * or saved.
 */
#include "StandalonePluginHolder.h"
#include "ProcessorFactory.h"

StandalonePluginHolder::StandalonePluginHolder (juce::PropertySet* settingsToUse,
                                                bool takeOwnershipOfSettings,
                                                const juce::String& preferredDefaultDeviceName,
                                                const juce::AudioDeviceManager::AudioDeviceSetup* preferredSetupOptions)
    : settings (settingsToUse, takeOwnershipOfSettings)
{
    // The processor must exist first, because reloadAudioDeviceState reads its channel counts.
    createPlugin();

    deviceManager.addAudioCallback (&player);
    deviceManager.addMidiInputDeviceCallback ({}, &player);   // every enabled MIDI input

    reloadAudioDeviceState (preferredDefaultDeviceName, preferredSetupOptions);
    reloadPluginState();

    // Until here the player has no processor, so no block reaches it before its state is restored.
    player.setProcessor (processor.get());
}

StandalonePluginHolder::~StandalonePluginHolder()
{
    player.setProcessor (nullptr);   // no further block reaches the processor
    processor.reset();

    // The device state is saved after the processor is gone, while the device manager still
    // exists.
    saveAudioDeviceState();

    deviceManager.removeMidiInputDeviceCallback ({}, &player);
    deviceManager.removeAudioCallback (&player);
}

void StandalonePluginHolder::createPlugin()
{
    // The type is set only around the one call, so the processor made inside it sees the
    // standalone wrapper type and processors made later do not.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    auto next = createStandaloneProcessor();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

    processor = std::move (next);   // a processor held before goes once the new one exists
    processor->disableNonMainBuses();
    // These are provisional figures, set before any device has run.
    processor->setRateAndBufferSizeDetails (44100.0, 512);
}

void StandalonePluginHolder::deletePlugin()
{
    // The player drops the processor before it is deleted, as in the destructor.
    player.setProcessor (nullptr);
    processor.reset();
}

void StandalonePluginHolder::showAudioSettingsDialog()
{
    const int ins = processor->getTotalNumInputChannels();
    const int outs = processor->getTotalNumOutputChannels();

    // Equal minimum and maximum counts fix the channels: a processor with 2 inputs and 2 outputs
    // gets exactly one stereo pair each way.
    auto* selector = new juce::AudioDeviceSelectorComponent (deviceManager,
                                                            ins, ins, outs, outs,
                                                            true,    // MIDI inputs
                                                            false,   // no MIDI output selector
                                                            true,    // channels as stereo pairs
                                                            false);  // advanced options shown
    selector->setSize (500, 450);

    juce::DialogWindow::LaunchOptions options;
    // The dialog owns the selector and deletes it with itself.
    options.content.setOwned (selector);
    options.dialogTitle = TRANS ("Tovra audio settings");
    options.dialogBackgroundColour = juce::Colour (0xff424242);
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = false;
    options.resizable = false;
    options.useBottomRightCornerResizer = false;
    // With no component to centre around, the dialog is centred on the screen.
    options.componentToCentreAround = nullptr;
    options.launchAsync();
}

void StandalonePluginHolder::reloadAudioDeviceState (const juce::String& preferredDefaultDeviceName,
                                                     const juce::AudioDeviceManager::AudioDeviceSetup* preferredSetupOptions)
{
    std::unique_ptr<juce::XmlElement> savedState;

    // Without settings or a saved entry, savedState stays null and initialise falls back to the
    // preferred name and setup.
    if (settings != nullptr)
        savedState = settings->getXmlValue ("audioSetup");

    // Passing true opens the default device when the saved or preferred one cannot be opened.
    deviceManager.initialise (processor->getTotalNumInputChannels(),
                              processor->getTotalNumOutputChannels(),
                              savedState.get(),
                              true,
                              preferredDefaultDeviceName,
                              preferredSetupOptions);
}

void StandalonePluginHolder::saveAudioDeviceState()
{
    // createStateXml can return null, and then the stored entry is left as it was.
    if (settings != nullptr)
        if (auto xml = deviceManager.createStateXml())
            settings->setValue ("audioSetup", xml.get());
}

void StandalonePluginHolder::reloadPluginState()
{
    if (settings == nullptr)
        return;

    juce::MemoryBlock data;

    // An entry that fails to decode, or decodes to no bytes, leaves the processor as it was
    // created.
    if (data.fromBase64Encoding (settings->getValue ("filterState")) && data.getSize() > 0)
        processor->setStateInformation (data.getData(), (int) data.getSize());
}
