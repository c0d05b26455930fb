// Entry point of the standalone program.
#include "TovraApplication.h"
#include "WindowManagerAtoms.h"

static juce::JUCEApplicationBase* createTovraApplication()
{
    return new TovraApplication();
}

int main (int argc, char* argv[])
{
    primeWindowManagerAtoms();
    juce::JUCEApplicationBase::createInstance = &createTovraApplication;
    return juce::JUCEApplicationBase::main (argc, const_cast<const char**> (argv));
}
