/*
 * Shows the holder's processor editor as the content of a fixed-size document window. The
 * title-bar Options button opens an asynchronous popup menu whose result reaches handleMenuResult.
 * The constructor builds the holder, installs the editor (or a placeholder size when there is
 * none) and places the window at its saved position or centred. Destruction and reset keep one
 * order: the player drops the processor, then the editor is deleted, and only then does the
 * processor go.
 */
#include "StandaloneFilterWindow.h"
#include "QuitRequest.h"

StandaloneFilterWindow::StandaloneFilterWindow (const juce::String& title,
                                                juce::Colour backgroundColour,
                                                juce::PropertySet* settingsToUse,
                                                bool takeOwnershipOfSettings,
                                                const juce::String& preferredDefaultDeviceName,
                                                const juce::AudioDeviceManager::AudioDeviceSetup* preferredSetupOptions)
    : juce::DocumentWindow (title, backgroundColour,
                            juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton,
                            true)
{
    // This puts the buttons on the right, leaving the left of the title bar to the Options button
    // placed by resized.
    setTitleBarButtonsRequired (juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, false);

    addAndMakeVisible (optionsButton);
    optionsButton.addListener (this);
    // The menu opens as the button is pressed rather than when it is released.
    optionsButton.setTriggeredOnMouseDown (true);

    pluginHolder = std::make_unique<StandalonePluginHolder> (settingsToUse, takeOwnershipOfSettings,
                                                             preferredDefaultDeviceName, preferredSetupOptions);

    setEditorAsContent();

    // -100 stands for no saved position, and both coordinates must be saved for the window to
    // return there; with no settings the window is always centred.
    if (settingsToUse != nullptr)
    {
        const int x = settingsToUse->getIntValue ("windowX", -100);
        const int y = settingsToUse->getIntValue ("windowY", -100);

        if (x != -100 && y != -100)
        {
            // setBoundsConstrained keeps a saved position that is now off-screen on a display.
            setBoundsConstrained ({ x, y, getWidth(), getHeight() });
            return;
        }
    }

    centreWithSize (getWidth(), getHeight());
}

StandaloneFilterWindow::~StandaloneFilterWindow()
{
    // The position is stored before the holder goes, since the settings belong to the holder.
    if (auto* props = pluginHolder->settings.get())
    {
        props->setValue ("windowX", getX());
        props->setValue ("windowY", getY());
    }

    // The audio thread stops reaching the processor first, then the editor is deleted, and only
    // after both does the holder delete the processor.
    pluginHolder->player.setProcessor (nullptr);
    deleteEditorComp();
    pluginHolder.reset();
}

void StandaloneFilterWindow::setEditorAsContent()
{
    // createEditorIfNeeded hands back the processor's existing editor, a new one, or null; passing
    // true to setContentOwned sizes the window to the editor.
    if (auto* editor = pluginHolder->processor->createEditorIfNeeded())
    {
        setContentOwned (editor, true);
    }
    else
    {
        // No editor to show yet: keep the window at the editor's size so that it stays usable.
        setContentNonOwned (nullptr, false);
        // For example, with 4-pixel borders and a 26-pixel title bar, the window becomes 638 by
        // 424.
        setSize (placeholderWidth + 2 * getBorderThickness().getLeft(),
                 placeholderHeight + getTitleBarHeight() + getBorderThickness().getTopAndBottom());
    }
}

void StandaloneFilterWindow::deleteEditorComp()
{
    // Only an editor is torn down; with the placeholder there is no content and nothing happens.
    // The processor hears of the deletion before clearContentComponent deletes the owned editor.
    if (auto* editor = dynamic_cast<juce::AudioProcessorEditor*> (getContentComponent()))
    {
        pluginHolder->processor->editorBeingDeleted (editor);
        clearContentComponent();
    }
}

void StandaloneFilterWindow::resized()
{
    juce::DocumentWindow::resized();
    // The button height follows the title bar: a 26-pixel bar gives an 18-pixel button, 6 pixels
    // from the top.
    optionsButton.setBounds (8, 6, 60, getTitleBarHeight() - 8);
}

void StandaloneFilterWindow::closeButtonPressed()
{
    requestQuit();
}

void StandaloneFilterWindow::maximiseButtonPressed()
{
    // The editor has one fixed size: the window neither grows nor moves.
}

juce::PopupMenu StandaloneFilterWindow::createOptionsMenu() const
{
    juce::PopupMenu menu;
    // Item IDs are the MenuItem values, which start at 1 because a result of 0 means the menu was
    // dismissed.
    menu.addItem (audioDeviceSettings, TRANS ("Audio device settings"));
    menu.addItem (useAudioChannel1, TRANS ("Use audio channel 1"));
    menu.addItem (useAudioChannel2, TRANS ("Use audio channel 2"));
    return menu;
}

void StandaloneFilterWindow::buttonClicked (juce::Button*)
{
    // forComponent passes a null window if this window is deleted before the menu returns, which
    // menuCallback checks for.
    createOptionsMenu().showMenuAsync (juce::PopupMenu::Options(),
                                       juce::ModalCallbackFunction::forComponent (menuCallback, this));
}

void StandaloneFilterWindow::handleMenuResult (int result)
{
    auto& parameters = pluginHolder->processor->getParameters();

    // Index 5 tracks the left input channel when on, 6 is kept in step with it. Set like a host's
    // setParameter: the value only, no listener told.
    auto setChannelParameters = [&] (float channel1, float channel2)
    {
        // The channel items do nothing unless indices 5 and 6 both exist.
        if (parameters.size() > 6)
        {
            parameters[5]->setValue (channel1);
            parameters[6]->setValue (channel2);
        }
    };

    switch (result)
    {
        case audioDeviceSettings:  pluginHolder->showAudioSettingsDialog(); break;
        case useAudioChannel1:     setChannelParameters (1.0f, 0.0f); break;
        case useAudioChannel2:     setChannelParameters (0.0f, 1.0f); break;
        case resetToDefaults:      resetToDefaultState(); break;
        default:                   break;
    }
}

void StandaloneFilterWindow::menuCallback (int result, StandaloneFilterWindow* window)
{
    if (window != nullptr && result != 0)
        window->handleMenuResult (result);
}

void StandaloneFilterWindow::resetToDefaultState()
{
    // This follows the same order as the destructor, so no block and no editor can reach the
    // processor while it is replaced.
    pluginHolder->player.setProcessor (nullptr);
    deleteEditorComp();
    pluginHolder->deletePlugin();

    // With the saved state removed, reloadPluginState finds nothing to restore.
    if (auto* props = pluginHolder->settings.get())
        props->removeValue ("filterState");

    pluginHolder->createPlugin();
    setEditorAsContent();
    // The player gets the new processor last, once its editor exists.
    pluginHolder->player.setProcessor (pluginHolder->processor.get());
}
