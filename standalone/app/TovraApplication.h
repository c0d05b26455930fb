#pragma once

#include "QuitSignals.h"
#include "QuitWake.h"
#include "StandaloneFilterWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/* The standalone program: opens the main window, picks the audio device, and closes the window at
   shut-down. SIGINT and SIGTERM quit it as its close button does; a quit during a plug-in scan waits
   for the scan to stop (QuitRequest.h). Message thread only. */
class TovraApplication : public juce::JUCEApplication
{
public:
    TovraApplication() = default;

    const juce::String getApplicationName() override       { return "Tovra_Standalone"; }
    const juce::String getApplicationVersion() override    { return "1.0.0"; }
    bool moreThanOneInstanceAllowed() override             { return true; }

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted (const juce::String&) override {}
    void systemRequestedQuit() override;   // see QuitRequest.h

    std::unique_ptr<QuitWake> quitWake;
    std::unique_ptr<QuitSignals> quitSignals;
    std::unique_ptr<StandaloneFilterWindow> filterWindow;
};

/** Builds the main window and shows it, as the program does at start. */
std::unique_ptr<StandaloneFilterWindow> openMainWindow();
