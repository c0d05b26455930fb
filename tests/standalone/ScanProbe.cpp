// Runs one plug-in scan as the program does at start, in its own process, so that a plug-in that
// crashes takes down only this process. Prints the list afterwards:
//   PLUGIN <name>        for each known plug-in
//   BLACKLISTED <file>   for each file that the list skips
//   SCAN COMPLETE        when the scan returned
// HOME and VST_PATH come from the caller's environment.
//
// With the argument --stop-message-loop-in-plugin, the message loop is stopped directly (as JUCE does when
// the connection to the X server breaks) once a plug-in notes its entry as "$HOME/<name>.entered".
#include "ExternalSynthManager.h"
#include "TestEnvironment.h"
#include "WindowManagerAtoms.h"

#include <cstring>
#include <iostream>

namespace
{
class StopLoopWhenPluginEntered : private juce::Timer
{
public:
    StopLoopWhenPluginEntered() { startTimer (10); }

private:
    void timerCallback() override
    {
        const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
        if (home.findChildFiles (juce::File::findFiles, false, "*.entered").isEmpty())
            return;

        stopTimer();
        juce::MessageManager::getInstance()->stopDispatchLoop();
    }
};
}

int main (int argc, char** argv)
{
    juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return nullptr; };
    primeWindowManagerAtoms();
    juce::ScopedJuceInitialiser_GUI juce;

    tovra_test::HostStandIn host;
    tovra_test::AlertCloser closer ({ "Scanning plugins for the first time" });
    std::unique_ptr<StopLoopWhenPluginEntered> stopper;
    if (argc > 1 && std::strcmp (argv[1], "--stop-message-loop-in-plugin") == 0)
        stopper = std::make_unique<StopLoopWhenPluginEntered>();

    ExternalSynthManager manager (host);
    manager.scanForPlugins();

    for (auto& d : manager.knownPlugins.getTypes())
        std::cout << "PLUGIN " << d.name << "\n";
    for (auto& f : manager.knownPlugins.getBlacklistedFiles())
        std::cout << "BLACKLISTED " << f << "\n";
    std::cout << "SCAN COMPLETE" << std::endl;
    return 0;
}
