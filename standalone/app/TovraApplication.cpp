#include "TovraApplication.h"
#include "DeviceChoice.h"

std::unique_ptr<StandaloneFilterWindow> openMainWindow()
{
    auto window = std::make_unique<StandaloneFilterWindow> ("Tovra Kelm", juce::Colours::black,
                                                            nullptr, false, juce::String(), nullptr);

    selectPreferredDeviceType (window->pluginHolder->deviceManager);

    window->setTitleBarButtonsRequired (juce::DocumentWindow::allButtons, false);
    window->setVisible (true);
    window->setResizable (false, false);
    return window;
}

void TovraApplication::initialise (const juce::String&)
{
    // Before the window: a signal during a long start (the plug-in scan) is answered once the loop runs.
    quitSignals = std::make_unique<QuitSignals> ([this] { systemRequestedQuit(); });
    filterWindow = openMainWindow();
}

void TovraApplication::shutdown()
{
    quitSignals.reset(); // a signal from here on ends the program at once
    filterWindow.reset();
}
