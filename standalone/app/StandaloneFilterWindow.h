#pragma once

#include "StandalonePluginHolder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/* The program's main window: the processor's editor as content, an "Options" button in the title bar
   (audio device dialog, input channel 1 or 2). Not resizable; maximise does nothing; close quits, once a
   plug-in scan in progress has stopped (QuitRequest.h).
   Owns the holder, and with it the processor and the audio device.

   Message thread only. */
class StandaloneFilterWindow : public juce::DocumentWindow,
                               public juce::Button::Listener
{
public:
    enum MenuItem
    {
        audioDeviceSettings = 1,
        useAudioChannel1 = 2,
        useAudioChannel2 = 3,
        resetToDefaults = 4   // not offered in the menu
    };

    StandaloneFilterWindow (const juce::String& title,
                            juce::Colour backgroundColour,
                            juce::PropertySet* settingsToUse,
                            bool takeOwnershipOfSettings,
                            const juce::String& preferredDefaultDeviceName = {},
                            const juce::AudioDeviceManager::AudioDeviceSetup* preferredSetupOptions = nullptr);
    ~StandaloneFilterWindow() override;

    void resized() override;
    void closeButtonPressed() override;
    void maximiseButtonPressed() override;
    void buttonClicked (juce::Button*) override;

    /** The Options menu as it is shown. */
    juce::PopupMenu createOptionsMenu() const;
    void handleMenuResult (int result);
    static void menuCallback (int result, StandaloneFilterWindow* window);
    void resetToDefaultState();

    std::unique_ptr<StandalonePluginHolder> pluginHolder;
    juce::TextButton optionsButton { "Options" };

    /** Size of the window's content while the processor offers no editor. */
    static constexpr int placeholderWidth = 630, placeholderHeight = 390;

private:
    void setEditorAsContent();
    void deleteEditorComp();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandaloneFilterWindow)
};
