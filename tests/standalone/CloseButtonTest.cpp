// The close button ends the program. Kept in its own executable: once the quit message is sent, this
// process's message loop stops for good.
#include "TestEnvironment.h"
#include "TovraApplication.h"
#include "X11Windows.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
bool quitStarted() { return juce::MessageManager::getInstance()->hasStopMessageBeenSent(); }

/* A click by hand on a title-bar button, through the window system. While its window is not the active one
   JUCE keeps these buttons disabled; the press itself makes the window active, and the button goes down
   some milliseconds later, so the hand holds it until it shows pressed. Other programs on the display
   (other tests beside this one) may take the focus back in the meantime: the click is then lost, as a
   user's would be, and the caller clicks again. */
void clickByHand (juce::DocumentWindow& window, juce::Button& button)
{
    const auto windowId = (unsigned long) window.getPeer()->getNativeHandle();
    const auto point = window.getLocalPoint (&button, button.getLocalBounds().getCentre());

    tovra_test::sendLeftButton (windowId, point.x, point.y, tovra_test::ButtonAction::press);
    tovra_test::pumpUntil ([&] { return button.isDown() || quitStarted(); }, 1000);
    tovra_test::sendLeftButton (windowId, point.x, point.y, tovra_test::ButtonAction::release);
}
}

TEST (MainWindowClose, CloseButtonQuitsTheProgram)
{
    tovra_test::TemporaryHome home;
    auto window = openMainWindow();

    const auto shownOnTheDisplay = [&]
    {
        auto* peer = window->getPeer();
        const auto shown = tovra_test::findViewableWindow ("Tovra Kelm", (long) ::getpid());
        return peer != nullptr && shown.has_value() && shown->id == (unsigned long) peer->getNativeHandle();
    };
    ASSERT_TRUE (tovra_test::pumpUntil (shownOnTheDisplay, 10000));
    EXPECT_FALSE (quitStarted());

    auto* closeButton = window->getCloseButton();
    ASSERT_NE (closeButton, nullptr);

    int clicks = 0;
    const auto end = juce::Time::getMillisecondCounter() + 20000;

    while (! quitStarted() && juce::Time::getMillisecondCounter() < end)
    {
        clickByHand (*window, *closeButton);
        ++clicks;
        tovra_test::pumpUntil (quitStarted, 1000);
    }

    EXPECT_TRUE (quitStarted()) << clicks << " clicks on the close button did not quit the program";
}
