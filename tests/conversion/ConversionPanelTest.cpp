// The CONVERSION tab on a real processor: what it shows, what its controls write (tracker, parameter,
// host gesture), the view switch, and a sync that shows the tracker's values without writing them.
#include "ConversionPanel.h"
#include "ParameterRecorder.h"
#include "ProcessorUiTest.h"
#include "UiTestSupport.h"

using namespace juce;

namespace
{
// The value is read through withTracker, so the test sees what the PitchTracker itself uses rather
// than the host parameter. The two can differ after a sync.
float trackerConfidence (TovraAudioProcessor& p)
{
    return p.withTracker ([] (PitchTracker& t) { return t.confidenceThreshold.load(); });
}

float trackerReferenceLevel (TovraAudioProcessor& p)
{
    return p.withTracker ([] (PitchTracker& t) { return t.referenceLevel.load(); });
}

class ConversionPanelTest : public ProcessorUiTest
{
protected:
    ConversionPanelTest()
    {
        // ProcessorUiTest provides the processor and dispatchMessages. The panel is built on top
        // of them, then shown, because visibility checks below depend on it.
        panel = std::make_unique<ConversionPanel> (processor.get());
        panel->setVisible (true);
        dispatchMessages();   // whatever the constructor posted
    }

    Component& child (const String& name) { return uitest::childNamed (*panel, name); }

    // The press goes to the panel itself, on its background, as the chevron zones expect. It does
    // not go to any child.
    void clickAt (float x, float y = 5.0f) { panel->mouseDown (uitest::mouseAt (*panel, { x, y })); }

    std::unique_ptr<ConversionPanel> panel;
};
} // namespace

TEST_F (ConversionPanelTest, FreshPanelShowsKnobsAndTogglesFromTheTracker)
{
    EXPECT_EQ (panel->getBounds().getWidth(), 400);
    EXPECT_EQ (panel->getHeight(), 280);

    // At the start the two graphs are hidden behind the same area the three toggles use. The knobs
    // stay visible in both views.
    const struct { const char* name; Rectangle<int> bounds; bool visible; } children[] = {
        { "CONFIDENCE",      { 24, 16, 120, 120 },  true },
        { "GAIN",            { 24, 152, 120, 120 }, true },
        { "confidenceGraph", { 168, 16, 200, 120 }, false },
        { "dbGraph",         { 168, 152, 200, 120 }, false },
        { "BENDS",           { 168, 20, 200, 60 },  true },
        { "LEGATO",          { 168, 110, 200, 60 }, true },
        { "FILTER",          { 168, 200, 200, 60 }, true },
    };
    // An ASSERT is used so that an extra or missing child stops the test before the lookups by
    // name.
    ASSERT_EQ (panel->getNumChildComponents(), 7);
    for (auto& c : children)
    {
        EXPECT_EQ (child (c.name).getBounds(), c.bounds) << c.name;
        EXPECT_EQ (child (c.name).isVisible(), c.visible) << c.name;
    }
    EXPECT_FALSE (panel->showsGraphs());

    // The default preset: confidence 0.78, reference level 0.23 shown as 0.77, filter on.
    EXPECT_DOUBLE_EQ (panel->confidenceSlider->getValue(), 0.78);
    // GAIN shows 1 − 0.23 = 0.77.
    EXPECT_DOUBLE_EQ (panel->gainSlider->getValue(), 0.77);
    EXPECT_FALSE (panel->bendsToggle->getToggleState());
    EXPECT_FALSE (panel->legatoToggle->getToggleState());
    EXPECT_TRUE (panel->filterToggle->getToggleState());
    EXPECT_EQ (panel->bendsToggle->getButtonText(), "BENDS");
    EXPECT_FLOAT_EQ (trackerConfidence (*processor), 0.78f);
    EXPECT_FLOAT_EQ (processor->confidenceParam->get(), 0.78f);

    EXPECT_FLOAT_EQ (panel->leftSwitchX, 155.0f);
    EXPECT_FLOAT_EQ (panel->rightSwitchX, 380.0f);
}

TEST_F (ConversionPanelTest, KnobSettings)
{
    // Only the confidence knob has a skew (0.6). Both knobs step by 0.01 and have no text box.
    const struct { Slider* knob; double min, max, skew; uint32 fill, outline; const char* tooltipStart; } knobs[] = {
        { panel->confidenceSlider.get(), 0.01, 1.5, 0.6, 0xFFB0CB07, 0xFF31411B, "Specifies the level of certainty" },
        { panel->gainSlider.get(),       0.01, 0.99, 1.0, 0xFFE71A61, 0xFF77144B, "Controls how sensitive the tracker" },
    };
    for (auto& k : knobs)
    {
        SCOPED_TRACE (k.knob->getName().toStdString());
        EXPECT_DOUBLE_EQ (k.knob->getMinimum(), k.min);
        EXPECT_DOUBLE_EQ (k.knob->getMaximum(), k.max);
        EXPECT_DOUBLE_EQ (k.knob->getInterval(), 0.01);
        EXPECT_DOUBLE_EQ (k.knob->getSkewFactor(), k.skew);
        EXPECT_EQ (k.knob->getSliderStyle(), Slider::RotaryVerticalDrag);
        EXPECT_EQ (k.knob->getTextBoxPosition(), Slider::NoTextBox);
        EXPECT_EQ (k.knob->findColour (Slider::thumbColourId).getARGB(), 0xFFFFFFFFu);
        EXPECT_EQ (k.knob->findColour (Slider::rotarySliderFillColourId).getARGB(), k.fill);
        EXPECT_EQ (k.knob->findColour (Slider::rotarySliderOutlineColourId).getARGB(), k.outline);
        EXPECT_TRUE (k.knob->getTooltip().startsWith (k.tooltipStart));
    }
    EXPECT_TRUE (panel->filterToggle->getTooltip().startsWith ("Filter out the previous note"));
}

TEST_F (ConversionPanelTest, GraphsStartWithTheirMarkersAndFlatHistories)
{
    // The confidence graph has one marker at the threshold. The level graph has two fixed markers.
    ASSERT_EQ (panel->confidenceGraph->markers->size(), 1);
    EXPECT_FLOAT_EQ (panel->confidenceGraph->markers->getFirst(), 0.78f);
    ASSERT_EQ (panel->dbGraph->markers->size(), 2);
    EXPECT_FLOAT_EQ ((*panel->dbGraph->markers)[0], -30.2f);
    EXPECT_FLOAT_EQ ((*panel->dbGraph->markers)[1], -15.2f);
    // Histories hold 127 entries, ages 0 to 126. The starting −60 dB lies below the level graph's
    // minValue of −40, which the repaint test depends on.
    for (int age = 0; age < 127; ++age)
    {
        EXPECT_EQ (panel->dbGraph->history->valueAt (age), -60.0f);
        EXPECT_EQ (panel->confidenceGraph->history->valueAt (age), 0.0f);
    }
    EXPECT_EQ (panel->confidenceGraph->maxValue, 2.0f);
    EXPECT_EQ (panel->dbGraph->minValue, -40.0f);
}

TEST_F (ConversionPanelTest, ChevronZonesSwapTheViews)
{
    // x of a click on the background, and whether it swaps the views.
    const struct { float x; bool swaps; } clicks[] = {
        { 150.0f, true }, { 141.0f, true }, { 169.0f, true }, { 390.0f, true }, { 381.0f, true }, { 409.0f, true },
        { 140.0f, false }, { 170.0f, false }, { 380.0f, false }, { 410.0f, false }, { 10.0f, false },
    };
    for (auto& c : clicks)
    {
        const bool before = panel->showsGraphs();
        clickAt (c.x, 270.0f);
        EXPECT_EQ (panel->showsGraphs(), c.swaps ? ! before : before) << "x " << c.x;
        EXPECT_EQ (panel->dbGraph->isVisible(), panel->showsGraphs());
        for (auto* toggle : { panel->bendsToggle.get(), panel->legatoToggle.get(), panel->filterToggle.get() })
            EXPECT_NE (toggle->isVisible(), panel->showsGraphs());
        EXPECT_TRUE (panel->confidenceSlider->isVisible());
    }
}

TEST_F (ConversionPanelTest, KnobsWriteTrackerAndParameter)
{
    // sendNotificationSync runs the slider's listener before the next line, so the tracker and the
    // parameter can be checked at once.
    panel->confidenceSlider->setValue (1.2, sendNotificationSync);
    EXPECT_FLOAT_EQ (trackerConfidence (*processor), 1.2f);
    EXPECT_FLOAT_EQ (processor->confidenceParam->get(), 1.2f);
    ASSERT_EQ (panel->confidenceGraph->markers->size(), 1);
    EXPECT_FLOAT_EQ (panel->confidenceGraph->markers->getFirst(), 1.2f);

    // GAIN shows one minus the reference level.
    panel->gainSlider->setValue (0.5, sendNotificationSync);
    EXPECT_FLOAT_EQ (trackerReferenceLevel (*processor), 0.5f);
    EXPECT_FLOAT_EQ (processor->gainParam->get(), 0.5f);
    panel->gainSlider->setValue (0.9, sendNotificationSync);
    // 1 − 0.9 is not exactly 0.1 in floating point, hence the use of EXPECT_NEAR.
    EXPECT_NEAR (trackerReferenceLevel (*processor), 0.1f, 1e-6f);
    EXPECT_NEAR (processor->gainParam->get(), 0.1f, 1e-6f);

    // The level markers never move.
    EXPECT_FLOAT_EQ ((*panel->dbGraph->markers)[0], -30.2f);
}

TEST_F (ConversionPanelTest, ToggleClicksWriteTrackerAndParameterSyncWritesNothing)
{
    // triggerClick posts the click as a message, so nothing is written until dispatchMessages
    // runs.
    panel->bendsToggle->triggerClick();
    panel->legatoToggle->triggerClick();
    panel->filterToggle->triggerClick();
    dispatchMessages();
    EXPECT_TRUE (processor->bendsParam->get());
    EXPECT_TRUE (processor->legatoParam->get());
    EXPECT_FALSE (processor->convFilterParam->get());
    processor->withTracker ([] (PitchTracker& t)
    {
        EXPECT_TRUE (t.bendsEnabled.load());
        EXPECT_TRUE (t.legatoEnabled.load());
        EXPECT_FALSE (t.convFilterEnabled.load());

        // The tracker alone changes; a sync shows it without writing the parameters.
        t.bendsEnabled = false;
        t.convFilterEnabled = true;
    });
    // The recorders are created after the tracker changes and before the sync, so they can only
    // catch writes the sync makes.
    ParameterRecorder bends (*processor->bendsParam), filter (*processor->convFilterParam);
    panel->syncWithProcessor();
    dispatchMessages();
    EXPECT_FALSE (panel->bendsToggle->getToggleState());
    EXPECT_TRUE (panel->filterToggle->getToggleState());
    EXPECT_TRUE (processor->bendsParam->get());
    EXPECT_FALSE (processor->convFilterParam->get());
    // The concatenation is empty only if neither recorder caught anything.
    EXPECT_EQ (bends.events() + filter.events(), "");
}

TEST_F (ConversionPanelTest, SyncedKnobsShowLimitedValuesAndWriteNothing)
{
    // tracker confidence, reference level -> knobs; tracker and parameters keep what they hold
    const struct { float confidence, reference; double knobConfidence, knobGain; } cases[] = {
        { 3.0f,   0.23f,  1.5,  0.77 },   // the knob covers only 0.01 to 1.5 of the parameter's range
        { 0.005f, 0.995f, 0.01, 0.01 },   // below both ranges
        { 0.456f, 0.5f,   0.46, 0.5 },    // onto the 0.01 grid
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.confidence);
        processor->withTracker ([&] (PitchTracker& t) { t.confidenceThreshold = c.confidence; t.referenceLevel = c.reference; });
        // The parameter values are taken after the tracker write, so the check below proves that
        // the sync left them as they were.
        const float confidenceParam = processor->confidenceParam->get();
        const float gainParam = processor->gainParam->get();
        ParameterRecorder confidence (*processor->confidenceParam), gain (*processor->gainParam);

        panel->syncWithProcessor();
        dispatchMessages();
        EXPECT_NEAR (panel->confidenceSlider->getValue(), c.knobConfidence, 1e-9);
        EXPECT_NEAR (panel->gainSlider->getValue(), c.knobGain, 1e-9);
        EXPECT_EQ (trackerConfidence (*processor), c.confidence);
        EXPECT_EQ (trackerReferenceLevel (*processor), c.reference);
        EXPECT_EQ (processor->confidenceParam->get(), confidenceParam);
        EXPECT_EQ (processor->gainParam->get(), gainParam);
        EXPECT_EQ (confidence.events() + gain.events(), "");

        // The marker stands at the threshold the tracker uses, not at the knob's limit.
        ASSERT_EQ (panel->confidenceGraph->markers->size(), 1);
        // Exact equality is used because the marker must carry the tracker's float unchanged.
        EXPECT_EQ (panel->confidenceGraph->markers->getFirst(), c.confidence);
    }
}

TEST_F (ConversionPanelTest, EveryParameterWriteIsAHostGesture)
{
    ParameterRecorder confidence (*processor->confidenceParam), bends (*processor->bendsParam);

    // A drag: one gesture around all of its writes.
    auto& knob = *panel->confidenceSlider;
    // For a RotaryVerticalDrag knob, dragging upward from y 60 to y 40 raises the value above the
    // default of 0.78.
    knob.mouseDown (uitest::mouseAt (knob, { 60.0f, 60.0f }));
    for (float y : { 55.0f, 50.0f, 40.0f })
        knob.mouseDrag (uitest::mouseAt (knob, { 60.0f, y }, { 60.0f, 60.0f }));
    knob.mouseUp (uitest::mouseAt (knob, { 60.0f, 40.0f }, { 60.0f, 60.0f }));
    // The number of writes depends on the knob's drag sensitivity. So only the shape is checked:
    // begin, one or more "=value" tokens, then end.
    const auto dragged = StringArray::fromTokens (confidence.events(), " ", "");
    ASSERT_GE (dragged.size(), 3) << confidence.events();
    EXPECT_EQ (dragged[0], "begin");
    EXPECT_EQ (dragged[dragged.size() - 1], "end");
    for (int i = 1; i < dragged.size() - 1; ++i)
        EXPECT_TRUE (dragged[i].startsWith ("=")) << confidence.events();
    EXPECT_GT (knob.getValue(), 0.78);
    EXPECT_FLOAT_EQ (processor->confidenceParam->get(), (float) knob.getValue());

    // A click: a gesture of its own.
    panel->bendsToggle->triggerClick();
    dispatchMessages();
    EXPECT_EQ (bends.events(), "begin =On end");

    // A sync that moves the knob writes nothing.
    confidence.clear();
    // 0.5 differs from the dragged value, so the sync really moves the knob.
    processor->withTracker ([] (PitchTracker& t) { t.confidenceThreshold = 0.5f; });
    panel->syncWithProcessor();
    dispatchMessages();
    EXPECT_EQ (confidence.events(), "");

    // A press on the knob that moves nothing sends nothing, not even an empty gesture.
    knob.mouseDown (uitest::mouseAt (knob, { 60.0f, 60.0f }));
    knob.mouseUp (uitest::mouseAt (knob, { 60.0f, 60.0f }));
    dispatchMessages();
    EXPECT_EQ (confidence.events(), "");
}

TEST_F (ConversionPanelTest, GraphsRepaintOnlyWhenShownAndTheirPictureChanges)
{
    uitest::RepaintRecorder repaints (*panel);
    const auto graphArea = panel->confidenceGraph->getBounds().getUnion (panel->dbGraph->getBounds());

    // Hidden graphs: pushes repaint nothing.
    panel->pushGraphValues (1.0f, -20.0f);
    panel->repaintGraphs();
    EXPECT_TRUE (repaints.areas.isEmpty());

    // x 150 lies in the left chevron zone, so this click shows the graphs.
    clickAt (150.0f);
    repaints.clear();
    panel->pushGraphValues (1.5f, -25.0f);
    panel->repaintGraphs();
    EXPECT_TRUE (repaints.touched (panel->confidenceGraph->getBounds()));
    EXPECT_TRUE (repaints.touched (panel->dbGraph->getBounds()));
    // Every repaint must fall inside the two graphs, never elsewhere on the panel.
    EXPECT_TRUE (graphArea.contains (repaints.areas.getBounds()));

    // The same drawn value over the whole history leaves the picture as it is: after 127 more pushes of
    // one value (levels below the graph's bottom all draw on it) nothing is repainted any more.
    for (int i = 0; i < 127; ++i)
    {
        // −1000000 is below the confidence graph's range. The alternating levels −60 and −61 are
        // both below minValue −40. All of them draw at the graph's bottom, so after 127 pushes
        // each history draws flat.
        panel->pushGraphValues (-1000000.0f, -60.0f - (float) (i % 2));
        panel->repaintGraphs();
    }
    repaints.clear();
    // −5 and −70 also draw at the bottom, so the picture does not change.
    panel->pushGraphValues (-5.0f, -70.0f);
    panel->repaintGraphs();
    EXPECT_TRUE (repaints.areas.isEmpty());

    // 0.5 lies inside the confidence range, so only that graph changes. The level graph still
    // draws at its bottom.
    panel->pushGraphValues (0.5f, -70.0f);
    panel->repaintGraphs();
    EXPECT_TRUE (repaints.touched (panel->confidenceGraph->getBounds()));
    EXPECT_FALSE (repaints.touched (panel->dbGraph->getBounds()));
}

TEST_F (ConversionPanelTest, PicturesOfBothViews)
{
    // This fills all 127 entries. Confidence swings over 0.4 ± 0.6 and the level over −35 ± 20 dB,
    // so both lines cross their graphs.
    for (int i = 0; i < 127; ++i)
        panel->pushGraphValues (0.4f + 0.6f * std::sin ((float) i * 0.15f), -35.0f + 20.0f * std::sin ((float) i * 0.1f));

    const auto toggles = uitest::painted (*panel);
    // FILTER is on by default, so its toggle draws white.
    EXPECT_GT (uitest::countPixels (toggles, panel->filterToggle->getBounds(), Colour (0xFFFFFFFF), 2), 200);   // FILTER is on
    uitest::saveReference (toggles, "ConversionPanel");

    // x 150 is in the left switch zone, so this click swaps to the graphs.
    clickAt (150.0f);
    const auto graphs = uitest::painted (*panel);
    EXPECT_GT (uitest::countPixels (graphs, panel->confidenceGraph->getBounds(), Colour (0xFFB0CB07)), 100);
    EXPECT_GT (uitest::countPixels (graphs, panel->dbGraph->getBounds(), Colour (0xFFE71A61)), 100);
    // The chevrons in grey, at the two switch zones.
    EXPECT_GT (uitest::countPixels (graphs, { 145, 125, 12, 31 }, Colour (0xFF808080), 40), 10);
    // This is the right-hand chevron, matching the left one checked above.
    EXPECT_GT (uitest::countPixels (graphs, { 378, 125, 12, 31 }, Colour (0xFF808080), 40), 10);
    uitest::saveReference (graphs, "ConversionPanel-graphs");
}
