#include "QuitRequest.h"
#include "ScanInterruption.h"

#include <juce_events/juce_events.h>

void requestQuit()
{
    if (! ScanInterruption::quitAfterScan ([] { juce::JUCEApplicationBase::quit(); }))
        juce::JUCEApplicationBase::quit();
}

void requestQuitFromAnyThread()
{
    ScanInterruption::requestStop();
    juce::MessageManager::callAsync (requestQuit);
}
