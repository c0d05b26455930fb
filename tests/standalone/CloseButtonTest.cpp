// The close button ends the program. Kept in its own executable: once the quit message is sent, this
// process's message loop stops for good.
#include "HandClicks.h"
#include "TestEnvironment.h"
#include "TovraApplication.h"

#include <gtest/gtest.h>

namespace
{
bool quitStarted() { return juce::MessageManager::getInstance()->hasStopMessageBeenSent(); }
}

TEST (MainWindowClose, CloseButtonQuitsTheProgram)
{
    tovra_test::TemporaryHome home;
    auto window = openMainWindow();
    ASSERT_TRUE (tovra_test::pumpUntil ([&] { return tovra_test::isOnTheDisplay (*window); }));
    EXPECT_FALSE (quitStarted());

    auto* closeButton = window->getCloseButton();
    ASSERT_NE (closeButton, nullptr);

    EXPECT_TRUE (tovra_test::clickByHandUntil (*closeButton, [&] { return closeButton->isDown(); }, quitStarted))
        << "clicks on the close button did not quit the program";
}
