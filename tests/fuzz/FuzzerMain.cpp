// The libFuzzer entry of one target, the one of FuzzTargets.h named by TOVRA_FUZZ_TARGET_NAME.
#include "FuzzTargets.h"

#include <juce_events/juce_events.h>

#include <cstring>

namespace
{
tovra_fuzz::Target chosenTarget = nullptr;
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    for (const auto& target : tovra_fuzz::allTargets)
        if (std::strcmp (target.name, TOVRA_FUZZ_TARGET_NAME) == 0)
            chosenTarget = target.run;
    tovra_fuzz::check (chosenTarget != nullptr, "no fuzz target of that name");

    // JUCE's message-thread objects (timers, change broadcasters) need the message manager.
    juce::MessageManager::getInstance();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    chosenTarget (data, size);
    return 0;
}
