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

    const auto windowId = (unsigned long) peer->getNativeHandle();
    const auto point = peer->getComponent().getLocalPoint (&target, target.getLocalBounds().getCentre());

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
        clickByHand (target, [&] { return held() || done(); });
        pumpUntil (done, 1000);
    }

    return done();
}
}
