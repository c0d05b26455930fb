/*
 * Sends clicks through the window system to this process's own windows. isOnTheDisplay matches a
 * component's native window against the display's viewable top-level windows. clickByHand
 * activates the window, then presses and releases at the target's centre. clickByHandUntil repeats
 * that until a condition holds or a deadline passes.
 */
#include "HandClicks.h"
#include "TestEnvironment.h"
#include "X11Windows.h"

namespace tovra_test
{
bool isOnTheDisplay (juce::Component& component)
{
    auto* peer = component.getPeer();
    if (peer == nullptr)
        return false;

    // A window that exists but is not yet mapped has no match in the list, so this stays false
    // until it is viewable.
    const auto windowId = (unsigned long) peer->getNativeHandle();
    for (auto& window : viewableTopLevelWindows())
        if (window.id == windowId)
            return true;
    return false;
}

void clickByHand (juce::Component& target, const std::function<bool()>& held)
{
    auto* peer = target.getPeer();
    if (peer == nullptr)
        return;

    // The press counts while the window is the active one; otherwise JUCE would enable the button some
    // milliseconds into it, and then only with the display's pointer over it.
    auto& window = peer->getComponent();
    window.toFront (true);
    if (auto* topLevel = dynamic_cast<juce::TopLevelWindow*> (&window))
        pumpUntil ([topLevel] { return topLevel->isActiveWindow(); }, 1000);

    const auto windowId = (unsigned long) peer->getNativeHandle();
    // This turns the target's centre into window coordinates: a 20x10 target at (100, 5) gives
    // (110, 10).
    const auto point = window.getLocalPoint (&target, target.getLocalBounds().getCentre());

    sendLeftButton (windowId, point.x, point.y, ButtonAction::press);
    pumpUntil (held, 1000);
    sendLeftButton (windowId, point.x, point.y, ButtonAction::release);
}

bool clickByHandUntil (juce::Component& target, const std::function<bool()>& held,
                       const std::function<bool()>& done, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! done() && juce::Time::getMillisecondCounter() < end)
    {
        // Counting done as held ends the press as soon as the result arrives, rather than after
        // the full second.
        clickByHand (target, [&] { return held() || done(); });
        pumpUntil (done, 1000);
    }

    return done();
}
}
