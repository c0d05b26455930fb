#include "TovraApplication.h"
#include "DeviceChoice.h"
#include "QuitRequest.h"

std::unique_ptr<StandaloneFilterWindow> openMainWindow()
{
    auto window = std::make_unique<StandaloneFilterWindow> ("Tovra Kelm", juce::Colours::black,
                                                            nullptr, false, juce::String(), nullptr);

    // A quit asked for during the start-up scan: the program ends without choosing a device or showing.
    if (juce::MessageManager::getInstance()->hasStopMessageBeenSent())
        return window;

    selectPreferredDeviceType (window->pluginHolder->deviceManager);

    window->setTitleBarButtonsRequired (juce::DocumentWindow::allButtons, false);
    window->setVisible (true);
    window->setResizable (false, false);
    return window;
}

void TovraApplication::initialise (const juce::String&)
{
    quitWake = std::make_unique<QuitWake>();   // first, outside every dispatch (QuitWake.h)

    // Before the window: a signal during the start-up plug-in scan stops the scan, and the program quits.
    quitSignals = std::make_unique<QuitSignals> (requestQuitFromAnyThread);
    filterWindow = openMainWindow();
}

void TovraApplication::systemRequestedQuit()
{
    requestQuit();
}

void TovraApplication::shutdown()
{
    // The window's end may be held up (a block stuck in a hosted instrument or an audio device): a signal
    // then ends the program at once, after the notes on the MIDI output, until that output is closed.
    QuitSignals::quitUnderWay();
    filterWindow.reset();
    quitSignals.reset();
    quitWake.reset();
}
