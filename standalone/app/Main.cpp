// Entry point of the standalone program.
#include "JackLibraryMessages.h"
#include "TovraApplication.h"
#include "WindowManagerAtoms.h"

#include <cstdio>

static juce::JUCEApplicationBase* createTovraApplication()
{
    return new TovraApplication();
}

int main (int argc, char* argv[])
{
    // Without a reachable X display there is no window to show, so the program stops with status 1
    // before JUCE starts.
    if (! primeWindowManagerAtoms())
    {
        std::fputs ("Tovra Kelm: no X display (DISPLAY is not set or its server cannot be reached)\n", stderr);
        return 1;
    }

    // This runs before JUCE's application exists, so no audio device has been probed yet.
    silenceJackLibraryMessages();
    juce::JUCEApplicationBase::createInstance = &createTovraApplication;
    return juce::JUCEApplicationBase::main (argc, const_cast<const char**> (argv));
}
