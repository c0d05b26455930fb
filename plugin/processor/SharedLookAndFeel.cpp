/*
 * Reference-counts one process-wide tovra_lookandfeel under sharesLock: install takes a share and
 * makes it JUCE's default, and reset gives the share back, deleting the object when the last share
 * goes.
 */
#include "SharedLookAndFeel.h"

#include "tovra_lookandfeel.h"

#include <memory>
#include <mutex>

namespace
{
std::mutex sharesLock;
int shares = 0;
std::unique_ptr<tovra_lookandfeel> shared; // lives while shares > 0
} // namespace

void SharedLookAndFeel::install()
{
    const std::lock_guard<std::mutex> lock (sharesLock);
    if (lookAndFeel == nullptr)
    {
        if (shares++ == 0)
            shared = std::make_unique<tovra_lookandfeel>();
        lookAndFeel = shared.get();
    }
    // This runs even when this object already held a share, so a repeated install makes the shared
    // look-and-feel the default again.
    juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel);
}

void SharedLookAndFeel::reset()
{
    const std::lock_guard<std::mutex> lock (sharesLock);
    if (lookAndFeel == nullptr)
        return;

    lookAndFeel = nullptr;
    if (--shares > 0)
        return;

    // Windows made later must not find a deleted look-and-feel as their default.
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == shared.get())
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    shared.reset();
}
