#include "QuitRequest.h"
#include "QuitSignals.h"
#include "QuitWake.h"
#include "ScanInterruption.h"

#include <juce_events/juce_events.h>

namespace
{
void quitNow()
{
    juce::JUCEApplicationBase::quit();
    QuitSignals::quitUnderWay();   // a signal from now on is the user's second request

    // Asked for inside a nested loop, the quit may be seen there and missed by the outermost loop.
    QuitWake::quitRequested();
}
}

void requestQuit()
{
    if (! ScanInterruption::quitAfterScan (quitNow))
        quitNow();
}

void requestQuitFromAnyThread()
{
    ScanInterruption::requestStop();
    juce::MessageManager::callAsync (requestQuit);
}
