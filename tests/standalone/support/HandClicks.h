#pragma once
// Clicks by hand on this process's own windows, through the window system, for tests that share one
// display with others. Message thread only.
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tovra_test
{
/** True once `component`'s window is on the display, mapped and viewable. */
bool isOnTheDisplay (juce::Component& component);

/** Brings `target`'s window to the front as the active window, as a user's click into it would, then
    presses the left button on the middle of `target`, holds it while the message loop runs until `held`
    returns true (the target shows it has the press) or a second has passed, and releases it.

    The button events reach the target's window alone (sendLeftButton), so no other window on the display
    takes them, and the display's pointer, which every test on it shares, is left alone. JUCE keeps a
    document window's title-bar buttons disabled while the window is not the active one; another program
    (another test beside this one) may take the focus at any moment, and the click is then lost, as a
    user's would be: the caller clicks again until what it waits for happens, within a deadline. */
void clickByHand (juce::Component& target, const std::function<bool()>& held);

/** Clicks by hand on `target` until `done` returns true or `timeoutMs` passes; returns `done()`. */
bool clickByHandUntil (juce::Component& target, const std::function<bool()>& held,
                       const std::function<bool()>& done, int timeoutMs = 20000);
}
