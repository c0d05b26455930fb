// The main window as the program opens it, on the shell tests' stand-in processor.
#include "HandClicks.h"
#include "StandInProcessor.h"
#include "TestEnvironment.h"
#include "TovraApplication.h"

#include <gtest/gtest.h>

using namespace tovra_test;

namespace
{
class MainWindow : public ::testing::Test
{
protected:
    void TearDown() override { standInOffersEditor = false; }

    TemporaryHome home;
};

// Reads the normalised value of a parameter on the processor the window's holder currently owns;
// the channel items set indices 5 and 6.
float parameter (StandaloneFilterWindow& w, int index)
{
    return w.pluginHolder->processor->getParameters()[index]->getValue();
}

// Counts clicks while it lives. It removes itself in the destructor so the button never calls a
// listener that has gone, so the button must outlive it.
struct ClickCounter : juce::Button::Listener
{
    explicit ClickCounter (juce::Button& b) : button (b) { button.addListener (this); }
    ~ClickCounter() override { button.removeListener (this); }
    void buttonClicked (juce::Button*) override { ++count; }

    juce::Button& button;
    int count = 0;
};

// Looks through all top-level windows for a dialog with this exact title and returns the first
// one, or nullptr.
juce::DialogWindow* findDialog (const juce::String& title)
{
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto* d = dynamic_cast<juce::DialogWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
            if (d->getName() == title)
                return d;
    return nullptr;
}
}

TEST_F (MainWindow, OpensVisibleTitledNotResizableWithOptionsButton)
{
    auto window = openMainWindow();

    EXPECT_EQ (window->getName(), "Tovra Kelm");
    EXPECT_TRUE (window->isVisible());
    EXPECT_FALSE (window->isResizable());
    EXPECT_FALSE (window->isUsingNativeTitleBar());
    EXPECT_NE (window->getMinimiseButton(), nullptr);
    EXPECT_NE (window->getMaximiseButton(), nullptr);
    EXPECT_NE (window->getCloseButton(), nullptr);

    EXPECT_EQ (window->optionsButton.getButtonText(), "Options");
    EXPECT_EQ (window->optionsButton.getName(), "Options");
    EXPECT_EQ (window->optionsButton.getParentComponent(), window.get());
    EXPECT_TRUE (window->optionsButton.getTriggeredOnMouseDown());   // the menu opens on press
    // Sits 8 in from the left and 6 down, 60 wide, and 8 shorter than the title bar.
    EXPECT_EQ (window->optionsButton.getBounds(), juce::Rectangle<int> (8, 6, 60, window->getTitleBarHeight() - 8));
}

TEST_F (MainWindow, ContentIsTheEditorOnceTheProcessorOffersOne)
{
    {
        auto window = openMainWindow();
        // This first window is destroyed at the end of the block, before the flag changes, so the
        // second window is built with the editor.
        EXPECT_EQ (window->getContentComponent(), nullptr);
    }

    standInOffersEditor = true;
    auto window = openMainWindow();
    auto* editor = dynamic_cast<juce::AudioProcessorEditor*> (window->getContentComponent());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 630);
    EXPECT_EQ (editor->getHeight(), 390);
    EXPECT_EQ (window->pluginHolder->processor->getActiveEditor(), editor);
}

TEST_F (MainWindow, MaximiseChangesNeitherSizeNorPosition)
{
    auto window = openMainWindow();
    // Bounds are taken only once the window is on the display, so the comparison is not thrown off
    // by placement that is still happening.
    ASSERT_TRUE (pumpUntil ([&] { return isOnTheDisplay (*window); }));
    const auto bounds = window->getBounds();

    auto* maximise = window->getMaximiseButton();
    ClickCounter clicks (*maximise);
    // Waits until the click reaches the listeners, so the maximise handling has really run before
    // the size is checked.
    ASSERT_TRUE (clickByHandUntil (*maximise, [&] { return maximise->isDown(); }, [&] { return clicks.count > 0; }));
    // The condition is never true, so the loop runs for its full limit and any late resize has
    // time to land.
    pumpUntil ([] { return false; }, 100);

    EXPECT_EQ (window->getBounds(), bounds);
    EXPECT_FALSE (window->isFullScreen());
}

TEST_F (MainWindow, OptionsMenuOffersThreeItemsAndSetsTheChannelParameters)
{
    auto window = openMainWindow();

    juce::StringArray texts;
    juce::Array<int> ids;
    const auto menu = window->createOptionsMenu();
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        auto& item = it.getItem();
        texts.add (item.text);
        ids.add (item.itemID);
        EXPECT_TRUE (item.isEnabled);
        EXPECT_FALSE (item.isTicked);
        EXPECT_FALSE (item.isSeparator);
    }
    // Both the order of the items and their ids are fixed; the ids are what menuCallback receives.
    EXPECT_EQ (texts, juce::StringArray ({ "Audio device settings", "Use audio channel 1", "Use audio channel 2" }));
    EXPECT_EQ (ids, juce::Array<int> ({ 1, 2, 3 }));

    // Defaults: parameter 5 is on and parameter 6 is off.
    EXPECT_EQ (parameter (*window, 5), 1.0f);
    EXPECT_EQ (parameter (*window, 6), 0.0f);

    // Id 3 is "Use audio channel 2": it turns 5 off and 6 on.
    StandaloneFilterWindow::menuCallback (3, window.get());
    EXPECT_EQ (parameter (*window, 5), 0.0f);
    EXPECT_EQ (parameter (*window, 6), 1.0f);

    // Dismissed menu, or a window that has gone: nothing happens.
    StandaloneFilterWindow::menuCallback (0, window.get());
    // A null window is ignored, so id 2 does not touch the earlier window's values here.
    StandaloneFilterWindow::menuCallback (2, nullptr);
    EXPECT_EQ (parameter (*window, 5), 0.0f);

    // Id 2 reverses id 3's change.
    StandaloneFilterWindow::menuCallback (2, window.get());
    EXPECT_EQ (parameter (*window, 5), 1.0f);
    EXPECT_EQ (parameter (*window, 6), 0.0f);

    // The real button opens the menu as it is pressed; dismissing it changes nothing.
    ASSERT_TRUE (pumpUntil ([&] { return isOnTheDisplay (*window); }));
    // The popup menu counts as shown while any modal component exists.
    const auto menuShown = [] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0; };
    bool opened = false;
    // The flag latches, so a menu that closes before the final check still counts as opened.
    clickByHandUntil (window->optionsButton, menuShown, [&] { return opened = opened || menuShown(); });
    EXPECT_TRUE (opened);
    juce::PopupMenu::dismissAllActiveMenus();
    // Waits up to 1000 for the menu to go, then confirms that dismissing it left parameter 5 as it
    // was.
    pumpUntil ([&] { return ! menuShown(); }, 1000);
    EXPECT_EQ (parameter (*window, 5), 1.0f);
}

TEST_F (MainWindow, AudioSettingsItemOpensTheDeviceDialog)
{
    auto window = openMainWindow();
    // Calls the handler directly with the result the menu's first item would give.
    window->handleMenuResult (StandaloneFilterWindow::audioDeviceSettings);

    // The dialog appears only after the message loop runs, so the test waits up to 10000 for it.
    ASSERT_TRUE (pumpUntil ([] { return findDialog ("Tovra audio settings") != nullptr; }, 10000));
    auto* dialog = findDialog ("Tovra audio settings");
    EXPECT_FALSE (dialog->isResizable());
    EXPECT_FALSE (dialog->isUsingNativeTitleBar());
    EXPECT_EQ (dialog->getBackgroundColour(), juce::Colour (0xff424242));

    auto* selector = dynamic_cast<juce::AudioDeviceSelectorComponent*> (dialog->getContentComponent());
    ASSERT_NE (selector, nullptr);
    EXPECT_EQ (selector->getWidth(), 500);   // its height follows the controls it shows

    // The dialog leaves modal state before it is deleted.
    dialog->exitModalState (0);
    delete dialog;
}

TEST_F (MainWindow, ResetResultReplacesTheProcessorAndItsEditor)
{
    standInOffersEditor = true;
    auto window = openMainWindow();
    // Moves parameter 5 away from its default first, so that the reset below can be seen to
    // restore it.
    window->handleMenuResult (StandaloneFilterWindow::useAudioChannel2);
    ASSERT_EQ (parameter (*window, 5), 0.0f);

    window->handleMenuResult (StandaloneFilterWindow::resetToDefaults);   // not in the menu, but handled

    auto* after = window->pluginHolder->processor.get();
    ASSERT_NE (after, nullptr);
    EXPECT_EQ (parameter (*window, 5), 1.0f);   // a fresh processor, at its defaults
    auto* editor = dynamic_cast<juce::AudioProcessorEditor*> (window->getContentComponent());
    ASSERT_NE (editor, nullptr);
    // The new editor is tied to the new processor, not the one that was replaced.
    EXPECT_EQ (editor->getAudioProcessor(), after);
}
