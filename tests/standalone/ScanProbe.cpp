// Runs one plug-in scan as the program does at start, in its own process, so that a plug-in that
// crashes takes down only this process. Prints the list afterwards:
//   PLUGIN <name>        for each known plug-in
//   BLACKLISTED <file>   for each file that the list skips
//   SCAN COMPLETE        when the scan returned
// HOME and VST_PATH come from the caller's environment.
#include "ExternalSynthManager.h"
#include "TestEnvironment.h"
#include "WindowManagerAtoms.h"

#include <iostream>

int main()
{
    juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return nullptr; };
    primeWindowManagerAtoms();
    juce::ScopedJuceInitialiser_GUI juce;

    tovra_test::HostStandIn host;
    tovra_test::AlertCloser closer ({ "Scanning plugins for the first time" });
    ExternalSynthManager manager (host);
    manager.scanForPlugins();

    for (auto& d : manager.knownPlugins.getTypes())
        std::cout << "PLUGIN " << d.name << "\n";
    for (auto& f : manager.knownPlugins.getBlacklistedFiles())
        std::cout << "BLACKLISTED " << f << "\n";
    std::cout << "SCAN COMPLETE" << std::endl;
    return 0;
}
