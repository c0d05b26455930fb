// The close button ends the program. Kept in its own executable: once the quit message is sent, this
// process's message loop stops for good.
#include "TestEnvironment.h"
#include "TovraApplication.h"

#include <gtest/gtest.h>

TEST (MainWindowClose, CloseButtonQuitsTheProgram)
{
    tovra_test::TemporaryHome home;
    auto window = openMainWindow();

    EXPECT_FALSE (juce::MessageManager::getInstance()->hasStopMessageBeenSent());
    window->getCloseButton()->triggerClick();
    tovra_test::pumpUntil ([] { return juce::MessageManager::getInstance()->hasStopMessageBeenSent(); }, 10000);
    EXPECT_TRUE (juce::MessageManager::getInstance()->hasStopMessageBeenSent());
}
