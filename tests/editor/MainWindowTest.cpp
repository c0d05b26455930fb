// The editor and its main window: what a fresh editor shows, the tabs, and what the main window does
// when the save pop-up closes or the preset browser has loaded a preset.
#include "EditorTest.h"

using namespace juce;

TEST_F (EditorTest, ProcessorOffersThisEditorWithItsLookAndFeelAsDefault)
{
    EXPECT_TRUE (processor->hasEditor());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (processor->getActiveEditor(), editor.get());
    EXPECT_EQ (&editor->processor, processor.get());
    EXPECT_EQ (editor->getWidth(), 630);
    EXPECT_EQ (editor->getHeight(), 390);
    ASSERT_EQ (editor->getNumChildComponents(), 1);
    EXPECT_EQ (editor->getChildComponent (0), &window);
    EXPECT_EQ (window.getBounds(), Rectangle<int> (0, 0, 630, 390));
    EXPECT_TRUE (window.isVisible());

    // Comparing the default look-and-feel with the processor's, cast to the base type, shows the
    // processor's was made the global default, and the window resolves to that same object.
    EXPECT_EQ (&LookAndFeel::getDefaultLookAndFeel(), (LookAndFeel*) processor->lookAndFeel.get());
    EXPECT_EQ (&window.getLookAndFeel(), (LookAndFeel*) processor->lookAndFeel.get());   // its own is installed nowhere
}

TEST_F (EditorTest, FreshMainWindowLaysOutItsChildren)
{
    // Expected bounds and visibility of each named child. Of the four panels only the conversion
    // panel starts visible. The three pop-ups share the box at (118, 84), 400 by 250, and start
    // hidden.
    const struct { const char* name; Rectangle<int> bounds; bool visible; } children[] = {
        { "CONVERSION",  { 24, 16, 120, 64 },   true },
        { "MIDI",        { 152, 16, 88, 64 },   true },
        { "SYNTH",       { 248, 16, 88, 64 },   true },
        { "ABOUT",       { 344, 16, 80, 64 },   true },
        { "ConvPanel",   { 24, 96, 400, 280 },  true },
        { "midiPanel",   { 24, 96, 400, 280 },  false },
        { "synthPanel",  { 24, 96, 400, 280 },  false },
        { "aboutPanel",  { 24, 96, 400, 280 },  false },
        { "pS",          { 440, 96, 184, 48 },  true },
        { "nV",          { 448, 176, 168, 199 }, true },
        { "presPop",     { 118, 84, 400, 250 }, false },
        { "peakWarning", { 118, 84, 400, 250 }, false },
        { "inhibitPoly", { 118, 84, 400, 250 }, false },
    };
    // child() finds each one by component name, and the streamed name labels any failure.
    for (auto& c : children)
    {
        EXPECT_EQ (child (c.name).getBounds(), c.bounds) << c.name;
        EXPECT_EQ (child (c.name).isVisible(), c.visible) << c.name;
    }

    // The three boxes lie above everything else but the tooltips, the clipping warning above the save
    // pop-up.
    const int n = window.getNumChildComponents();
    // Z-order counted from the top: tooltips last, then inhibitPoly, peakWarning and presPop below
    // them.
    EXPECT_EQ (window.getChildComponent (n - 1), window.tooltipWindow.get());
    EXPECT_EQ (window.getChildComponent (n - 4), window.presPop.get());
    EXPECT_EQ (window.getChildComponent (n - 3), window.peakWarning.get());
    EXPECT_EQ (window.getChildComponent (n - 2), window.inhibitPoly.get());

    EXPECT_EQ (window.peakWarning->title, "WARNING");
    EXPECT_EQ (window.peakWarning->text, "\nYour audio signal peaks. This prevents Tovra from accurately tracking the signal. "
                                         "Please lower the input gain.");
    EXPECT_EQ (window.inhibitPoly->text, "\nPolyphonic tracking is not available in this beta but will be in an upcoming release.");

    // Fresh state: the conversion tab is selected, the note viewer shows dashes and the selector
    // shows the default preset name.
    EXPECT_TRUE (window.conversionTab->selected);
    EXPECT_EQ (window.noteViewer->noteName, "--");
    EXPECT_EQ (window.presetSelector->displayText, "Kelm Defaults");
    EXPECT_EQ (window.tooltipWindow->getParentComponent(), &window);
}

TEST_F (EditorTest, TimerRunsEveryFiftyMilliseconds)
{
    // This is a separate editor from createEditor, not the fixture's, so its timer was never
    // stopped.
    auto fresh = std::unique_ptr<AudioProcessorEditor> (processor->createEditor());
    auto& freshWindow = *dynamic_cast<TovraAudioProcessorEditor&> (*fresh).mainWindow;
    EXPECT_TRUE (freshWindow.isTimerRunning());
    EXPECT_EQ (freshWindow.getTimerInterval(), 50);

    // Its ticks arrive by themselves: the input peak is taken.
    processor->inputPeak = 0.5f;
    // Pumps the message loop in 10 ms slices for at most 100 rounds, about one second, until a
    // tick has taken inputPeak and set it back to zero.
    for (int i = 0; i < 100 && processor->inputPeak.load() != 0.0f; ++i)
        MessageManager::getInstance()->runDispatchLoopUntil (10);
    EXPECT_EQ (processor->inputPeak.load(), 0.0f);
}

TEST_F (EditorTest, EachTabShowsExactlyItsPanel)
{
    // Pairs each tab with its panel. Conversion comes last, so the loop ends in the fresh state.
    const struct { minimalMenuItem* tab; Component* panel; } tabs[] = {
        { window.midiTab.get(), window.midiPanel.get() },
        { window.synthTab.get(), window.synthPanel.get() },
        { window.aboutTab.get(), window.aboutPanel.get() },
        { window.conversionTab.get(), window.convPanel.get() },
    };
    for (auto& selected : tabs)
    {
        // Calling the change callback directly with the tab as its source stands in for the tab's
        // change message.
        window.changeListenerCallback (selected.tab);
        for (auto& other : tabs)
        {
            // After each selection exactly one tab is selected and only its panel is visible.
            EXPECT_EQ (other.tab->selected, other.tab == selected.tab) << other.tab->getName();
            EXPECT_EQ (other.panel->isVisible(), other.panel == selected.panel) << other.panel->getName();
        }
    }
}

TEST_F (EditorTest, PressOnATabSelectsItThroughItsChangeMessage)
{
    // A press at (10, 10) inside the MIDI tab only posts a change message, which dispatchMessages
    // then delivers to the window.
    window.midiTab->mouseDown (uitest::mouseAt (*window.midiTab, { 10.0f, 10.0f }));
    EXPECT_FALSE (window.midiTab->selected);   // the message arrives later
    dispatchMessages();
    EXPECT_TRUE (window.midiTab->selected);
    EXPECT_FALSE (window.conversionTab->selected);
    EXPECT_TRUE (window.midiPanel->isVisible());
    EXPECT_FALSE (window.convPanel->isVisible());
}

TEST_F (EditorTest, PressOnTheSelectedTabChangesAndRepaintsNothing)
{
    // The recorder collects the window's repainted areas. Selecting the tab that is already
    // selected must leave it empty.
    uitest::RepaintRecorder repaints (window);
    window.changeListenerCallback (window.conversionTab.get());
    EXPECT_TRUE (repaints.areas.isEmpty());
    EXPECT_TRUE (window.conversionTab->selected);
    EXPECT_TRUE (window.convPanel->isVisible());
    EXPECT_FALSE (window.midiTab->selected);

    // Another tab repaints the tabs and the panel area.
    window.changeListenerCallback (window.aboutTab.get());
    // Switching tabs repaints the old tab, the new tab and the new panel's area.
    EXPECT_TRUE (repaints.touched (window.conversionTab->getBounds()));
    EXPECT_TRUE (repaints.touched (window.aboutTab->getBounds()));
    EXPECT_TRUE (repaints.touched (window.aboutPanel->getBounds()));
}

TEST_F (EditorTest, ClosedSavePopUpShowsTheCurrentPresetName)
{
    *processor->presetName = "Clean Strat";
    // The pop-up's change message makes the window reread the processor's presetName into the
    // selector.
    window.presPop->sendChangeMessage();
    dispatchMessages();
    EXPECT_EQ (window.presetSelector->displayText, "Clean Strat");
}

TEST_F (EditorTest, LoadedPresetResynchronisesThePanelsWithoutWritingBack)
{
    // A preset whose confidence lies beyond the knob's range.
    setPlain (*processor->confidenceParam, 3.0f);
    // Confidence 3.0 is saved into the preset, then the live value is set back to 1.0, so only the
    // load can restore 3.0.
    setPlain (*processor->gainParam, 0.4f);
    *processor->presetName = "Steady";
    ASSERT_TRUE (processor->writeSettingsFile());
    setPlain (*processor->confidenceParam, 1.0f);

    ASSERT_TRUE (processor->readSettingsFile());   // as the browser loads it
    // readSettingsFile alone already puts 3.0 into the tracker, before the window hears anything.
    ASSERT_FLOAT_EQ (processor->withTracker ([] (PitchTracker& t) { return t.confidenceThreshold.load(); }), 3.0f);
    window.presetSelector->sendChangeMessage();
    dispatchMessages (2);   // the browser's message, then anything the sync posted

    // The knob shows as much of the confidence as it can; tracker and parameter keep all of it.
    auto& panel = *window.convPanel;
    // The knob stops at its top, 1.5. The gain knob shows one minus the gain, so 1 - 0.4 = 0.6.
    EXPECT_DOUBLE_EQ (panel.confidenceSlider->getValue(), 1.5);
    EXPECT_NEAR (panel.gainSlider->getValue(), 0.6, 1e-9);
    EXPECT_FLOAT_EQ (processor->withTracker ([] (PitchTracker& t) { return t.confidenceThreshold.load(); }), 3.0f);
    EXPECT_FLOAT_EQ (processor->confidenceParam->get(), 3.0f);
    EXPECT_NEAR (processor->gainParam->get(), 0.4f, 1e-6f);
    // The sync wrote nothing back, so the parameters still match the loaded preset and the
    // selector keeps its name.
    EXPECT_FALSE (processor->parametersDifferFromPreset());
    EXPECT_EQ (window.presetSelector->displayText, "Steady");
}

TEST_F (EditorTest, MessagesFromOtherBroadcastersAreIgnored)
{
    ChangeBroadcaster stranger;
    *processor->presetName = "Elsewhere";
    // Neither a foreign broadcaster nor the conversion panel is a source the window acts on. The
    // preset name is not reread and the tab selection stays as it was.
    window.changeListenerCallback (&stranger);
    window.changeListenerCallback (window.convPanel.get());
    EXPECT_EQ (window.presetSelector->displayText, "Kelm Defaults");
    EXPECT_TRUE (window.conversionTab->selected);
}
