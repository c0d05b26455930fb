// The standalone program's main window on the real processor, opened as the program opens it: its
// content is the processor's editor, which runs and paints inside it.
#include "TemporaryHome.h"
#include "TestEnvironment.h"
#include "TovraAudioProcessorEditor.h"
#include "TovraApplication.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

using namespace tovra_test;

TEST (StandaloneEditor, WindowShowsTheProcessorsEditorAsItsContent)
{
    TemporaryHome home;
    auto window = openMainWindow();

    auto* editor = dynamic_cast<TovraAudioProcessorEditor*> (window->getContentComponent());
    ASSERT_NE (editor, nullptr);
    auto* processor = dynamic_cast<TovraAudioProcessor*> (window->pluginHolder->processor.get());
    ASSERT_NE (processor, nullptr);
    EXPECT_EQ (&editor->processor, processor);
    EXPECT_EQ (processor->getActiveEditor(), editor);
    EXPECT_EQ (editor->getBounds().getWidth(), 630);
    EXPECT_EQ (editor->getHeight(), 390);
    EXPECT_EQ (window->getWidth(), 630 + window->getBorderThickness().getLeftAndRight());
    EXPECT_EQ (window->getHeight(), 390 + window->getTitleBarHeight() + window->getBorderThickness().getTopAndBottom());

    ASSERT_TRUE (pumpUntil ([&] { return editor->isShowing(); }, 5000));

    // The editor's timer runs in the program: it takes the input peak.
    processor->inputPeak = 0.5f;
    EXPECT_TRUE (pumpUntil ([&] { return processor->inputPeak.load() == 0.0f; }, 2000));

    const auto picture = window->createComponentSnapshot (window->getLocalBounds());
    const auto origin = editor->getPosition();
    EXPECT_GT (uitest::countPixels (picture, { origin.x + 440, origin.y, 190, 90 }, juce::Colour (0xFFFCAF2D)), 200);   // "Tovra"
    uitest::saveReference (picture, "standalone-window");
}
