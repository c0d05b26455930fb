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
    filterWindow = openMainWindow();
}

void TovraApplication::shutdown()
{
    filterWindow.reset();
}
