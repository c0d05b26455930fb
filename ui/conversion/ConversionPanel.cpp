/*
 * Implements the CONVERSION tab. Every read of the tracker goes through the processor's
 * withTracker hand-over: readSettings takes one consistent snapshot to set the controls, and each
 * user move writes the parameter and then the tracker. The knobs' drags are bracketed by a
 * DragGesture, beginning and ending only for the two knobs that parameterOf maps. Graph data
 * arrives through pushGraphValues, which also updates each graph's GraphChanges so repaintGraphs
 * repaints only the pictures that can differ. A mouse press inside one of the two chevron zones
 * flips the visibility of both graphs and all three toggles, swapping the right-hand view.
 */
#include "ConversionPanel.h"

using namespace juce;

namespace
{
constexpr uint32 confidenceColour = 0xFFB0CB07;
constexpr uint32 gainColour = 0xFFE71A61;
constexpr uint32 chevronGrey = 0xFF808080;

// A snapshot of the tracker's settings, copied out in one hand-over so all fields come from the
// same tracker.
struct TrackerSettings
{
    float confidenceThreshold, referenceLevel;
    bool bends, legato, filter;
    float levelFloorDecibels, velocitySpanDecibels;
};

TrackerSettings readSettings (TovraAudioProcessor& processor)
{
    return processor.withTracker ([] (PitchTracker& t)
    {
        // The first five fields are atomics and are loaded; the two decibel fields are copied as
        // plain values.
        return TrackerSettings { t.confidenceThreshold.load(), t.referenceLevel.load(), t.bendsEnabled.load(),
                                 t.legatoEnabled.load(), t.convFilterEnabled.load(), t.levelFloorDecibels,
                                 t.velocitySpanDecibels };
    });
}

// Where a value is drawn, as tovra_graph draws it: a proportion of the height, limited to 0..1.
float drawnProportion (const tovra_graph& graph, float value)
{
    // Maps the value linearly onto the graph's range. For example, with minValue 0 and maxValue 2,
    // a value of 1.5 gives 0.75 and a value of 3 is limited to 1.
    float v = (value - graph.minValue) / (graph.maxValue - graph.minValue);
    if (v > 1.0f)
        v = 1.0f;
    // Written as a negated >= so that a NaN, which fails every comparison, is also drawn at 0
    // along with negative proportions.
    if (! (v >= 0.0f))
        v = 0.0f;
    return v;
}

void strokeSegment (Graphics& g, float x1, float y1, float x2, float y2)
{
    Path segment;
    segment.startNewSubPath (x1, y1);
    segment.lineTo (x2, y2);
    // Strokes 2 pixels wide with butt caps, so each segment ends exactly at its endpoints.
    g.strokePath (segment, PathStrokeType (2.0f, PathStrokeType::mitered, PathStrokeType::butt));
}
} // namespace

// A ring knob on the 0.01 grid, added to the panel and listened to.
std::unique_ptr<Slider> ConversionPanel::makeKnob (const String& name, const String& tooltip, double minimum,
                                                   double maximum, uint32 fill, uint32 outline)
{
    // The returned pointer owns the knob; it is already a visible child and has the panel as its
    // listener.
    auto knob = std::make_unique<Slider> (name);
    addAndMakeVisible (*knob);
    knob->setTooltip (translate (tooltip));
    // The 0.01 interval makes the knob snap every value it takes, whether shown or dragged, to
    // that grid within the range.
    knob->setRange (minimum, maximum, 0.01);
    knob->setSliderStyle (Slider::RotaryVerticalDrag);
    // No text box: the knob shows only its ring.
    knob->setTextBoxStyle (Slider::NoTextBox, false, 80, 20);
    knob->setColour (Slider::thumbColourId, Colour (0xFFFFFFFF));   // white: the ring knob with its name
    knob->setColour (Slider::rotarySliderFillColourId, Colour (fill));
    knob->setColour (Slider::rotarySliderOutlineColourId, Colour (outline));
    knob->addListener (this);
    return knob;
}

ConversionPanel::ConversionPanel (TovraAudioProcessor* processorToControl)
    : processor (processorToControl)
{
    // Confidence thresholds from 0.01 to 1.5; the skew factor below 1 gives the low end of that
    // range more of the knob's rotation.
    confidenceSlider = makeKnob ("CONFIDENCE",
                                 "Specifies the level of certainty before sending out a note. A higher value, "
                                 "yields more stable results but increases latency.",
                                 0.01, 1.5, confidenceColour, 0xFF31411B);
    confidenceSlider->setSkewFactor (0.6);
    // The gain knob shows 1 minus the tracker's reference level, so its range of 0.01 to 0.99
    // covers reference levels 0.99 down to 0.01.
    gainSlider = makeKnob ("GAIN",
                           "Controls how sensitive the tracker is when tracking notes. A higher value makes it "
                           "more sensible (but also too noise) while a high value makes it less sensitive.",
                           0.01, 0.99, gainColour, 0xFF77144B);

    confidenceGraph = std::make_unique<tovra_graph> (Colour (confidenceColour), Colour (0x40B0CB07),
                                                     Colour (chevronGrey), 2.0f, 0.0f);
    addAndMakeVisible (*confidenceGraph);
    confidenceGraph->setName ("confidenceGraph");

    dbGraph = std::make_unique<tovra_graph> (Colour (gainColour), Colour (0x40E71A61), Colour (chevronGrey),
                                             -10.0f, -40.0f);
    addAndMakeVisible (*dbGraph);
    dbGraph->setName ("dbGraph");

    // Builds each toggle as a visible child with a translated tooltip and text, listened to by the
    // panel.
    const auto makeToggle = [this] (const String& text, const String& tooltip)
    {
        auto toggle = std::make_unique<ToggleButton> (text);
        addAndMakeVisible (*toggle);
        toggle->setTooltip (translate (tooltip));
        toggle->setButtonText (translate (text));
        toggle->addListener (this);
        return toggle;
    };
    bendsToggle = makeToggle ("BENDS", "Check this box in order to enable bends.");
    legatoToggle = makeToggle ("LEGATO", "Check this box in order to enable legato.");
    filterToggle = makeToggle ("FILTER", "Filter out the previous note before tracking the next. This increases "
                                         "latency but can make the tracker more robust when an old note is ringing.");

    // The panel opens on the toggles; the graphs stay hidden until a chevron is clicked.
    bendsToggle->setVisible (true);
    filterToggle->setVisible (true);
    legatoToggle->setVisible (true);
    confidenceGraph->setVisible (false);
    dbGraph->setVisible (false);

    // The size must be set before the chevron zones below are computed from getWidth.
    setSize (400, 280);

    // Also sets the confidence marker, so the confidence graph has its threshold line from the
    // start.
    setControlsFromTracker();

    const auto settings = readSettings (*processor);
    // Fills the level history with -60 dB values, one per point. The two level markers, floor and
    // floor plus span, are read once here and are not changed by syncWithProcessor.
    for (int i = 0; i < dbGraph->numPoints; ++i)
        dbGraph->history->push (-60.0f);
    dbGraph->markers->add (settings.levelFloorDecibels);
    dbGraph->markers->add (settings.levelFloorDecibels + settings.velocitySpanDecibels);

    // Each history starts as numPoints equal values.
    for (auto [graph, changes] : { std::pair { confidenceGraph.get(), &confidenceChanges },
                                   std::pair { dbGraph.get(), &dbChanges } })
    {
        // Seeding equalRun at numPoints means a first push that draws at the same height as the
        // history makes the run longer than the history, so changed stays false and nothing is
        // repainted.
        changes->drawnValue = drawnProportion (*graph, graph->history->valueAt (0));
        changes->equalRun = graph->numPoints;
    }

    // With the width of 400, the left chevron sits at x 155 and the right one at x 380, the same
    // positions paint uses.
    leftSwitchX = (float) (getWidth() / 2 - 45);
    leftSwitchSize = 15.0f;
    rightSwitchX = (float) (getWidth() - 20);
    rightSwitchSize = 15.0f;
}

ConversionPanel::~ConversionPanel()
{
    // Stops slider callbacks before the drag is ended and the knobs are destroyed.
    confidenceSlider->removeListener (this);
    gainSlider->removeListener (this);

    // A window closed in the middle of a drag still ends the host's gesture.
    drag.end();

    confidenceSlider.reset();
    gainSlider.reset();
    confidenceGraph.reset();
    dbGraph.reset();
    filterToggle.reset();
    legatoToggle.reset();
    bendsToggle.reset();
}

//==============================================================================
void ConversionPanel::syncWithProcessor()
{
    // Sets the controls without notification, so syncing writes nothing back to the parameters or
    // the tracker.
    setControlsFromTracker();
    repaint();
}

// Without notification: showing a value writes nothing back. A knob snaps what it shows to its grid and
// range, but the tracker and the parameter keep the value they hold until the user moves the knob.
void ConversionPanel::setControlsFromTracker()
{
    // Example: a reference level of 0.3 shows the gain knob at 0.7.
    const auto settings = readSettings (*processor);
    gainSlider->setValue (1.0 - settings.referenceLevel, dontSendNotification);
    confidenceSlider->setValue (settings.confidenceThreshold, dontSendNotification);
    bendsToggle->setToggleState (settings.bends, dontSendNotification);
    legatoToggle->setToggleState (settings.legato, dontSendNotification);
    filterToggle->setToggleState (settings.filter, dontSendNotification);
    showConfidenceMarker (settings.confidenceThreshold);
}

void ConversionPanel::showConfidenceMarker (float threshold)
{
    // Clearing first keeps exactly one confidence marker, at the latest threshold.
    confidenceGraph->markers->clearQuick();
    confidenceGraph->markers->add (threshold);
    confidenceGraph->repaint();
}

void ConversionPanel::pushGraphValues (float confidence, float levelDecibels)
{
    // The histories are pushed before the change records, which use the graphs' ranges to find
    // each value's drawn height.
    confidenceGraph->history->push (confidence);
    dbGraph->history->push (levelDecibels);
    confidenceChanges.pushed (*confidenceGraph, confidence);
    dbChanges.pushed (*dbGraph, levelDecibels);
}

// Tracks runs of equal drawn heights. For example, with numPoints 100, after 100 equal pushes a
// 101st equal push lifts equalRun to 101 and leaves changed untouched, while any push at a
// different height resets the run to 1 and marks the graph changed.
void ConversionPanel::GraphChanges::pushed (const tovra_graph& graph, float value)
{
    const float drawn = drawnProportion (graph, value);
    if (drawn == drawnValue)
    {
        // The run stops growing at numPoints + 1, which is enough to tell an unchanged picture and
        // keeps the counter from overflowing during long silences.
        if (equalRun <= graph.numPoints)
            ++equalRun;
    }
    else
    {
        drawnValue = drawn;
        equalRun = 1;
    }

    // With numPoints equal values before this push and the same one pushed, the picture stays.
    if (equalRun <= graph.numPoints)
        changed = true;
}

void ConversionPanel::repaintGraphs()
{
    // Visits both graphs with their change records in the same way.
    for (auto [graph, changes] : { std::pair { confidenceGraph.get(), &confidenceChanges },
                                   std::pair { dbGraph.get(), &dbChanges } })
    {
        if (changes->changed)
            graph->repaint();   // nothing happens while the graph is hidden
        // The flag is cleared even for a graph left unrepainted, so only pushes after this call
        // count toward the next repaint.
        changes->changed = false;
    }
}

//==============================================================================
AudioProcessorParameter* ConversionPanel::parameterOf (Slider* slider) const
{
    // Only the two knobs map to parameters; any other slider, or null, gets null and starts or
    // ends no gesture.
    if (slider == nullptr)
        return nullptr;
    if (slider == confidenceSlider.get())
        return processor->confidenceParam;
    if (slider == gainSlider.get())
        return processor->gainParam;
    return nullptr;
}

void ConversionPanel::sliderDragStarted (Slider* slider)
{
    // A drag begins the host gesture for that knob's parameter.
    if (auto* parameter = parameterOf (slider))
        drag.begin (parameter);
}

void ConversionPanel::sliderDragEnded (Slider* slider)
{
    // The gesture ends only when the slider whose drag ended is the one whose parameter the
    // current gesture holds.
    if (drag.isDragging (parameterOf (slider)))
        drag.end();
}

// Only the user's moves get here: the panel sets its knobs without notification.
void ConversionPanel::sliderValueChanged (Slider* slider)
{
    const double value = slider->getValue();

    if (slider == confidenceSlider.get())
        writeConfidence ((float) value);
    else if (slider == gainSlider.get())
        writeGain ((float) (1.0 - value));
}

// Each write sets the parameter first and the tracker second: a preparation that replaces the tracker in
// between copies its settings from the parameters, which then already hold the new value, and the
// tracker write, made under the hand-over's lock, lands in whichever tracker is current.
void ConversionPanel::writeConfidence (float value)
{
    drag.assign (*processor->confidenceParam, value);
    const float threshold = processor->withTracker ([value] (PitchTracker& t)
    {
        t.confidenceThreshold = value;
        // The threshold is read back from the tracker, so the marker shows what the tracker holds
        // after the write.
        return t.confidenceThreshold.load();
    });

    showConfidenceMarker (threshold);
}

void ConversionPanel::writeGain (float referenceLevel)
{
    drag.assign (*processor->gainParam, referenceLevel);
    // Nothing is drawn for gain, so no value is read back.
    processor->withTracker ([referenceLevel] (PitchTracker& t) { t.referenceLevel = referenceLevel; });
}

void ConversionPanel::buttonClicked (Button* button)
{
    // A ToggleButton has already flipped its state when it reports a click, so this is the new
    // state.
    const bool on = button->getToggleState();

    if (button == bendsToggle.get())
    {
        // Each toggle writes its parameter as a host change gesture, then sets the matching
        // tracker flag under the hand-over, the same order the knobs use.
        tovra::ui::assignAsGesture (*processor->bendsParam, on);
        processor->withTracker ([on] (PitchTracker& t) { t.bendsEnabled = on; });
    }
    if (button == legatoToggle.get())
    {
        tovra::ui::assignAsGesture (*processor->legatoParam, on);
        processor->withTracker ([on] (PitchTracker& t) { t.legatoEnabled = on; });
    }
    if (button == filterToggle.get())
    {
        tovra::ui::assignAsGesture (*processor->convFilterParam, on);
        processor->withTracker ([on] (PitchTracker& t) { t.convFilterEnabled = on; });
    }
}

//==============================================================================
void ConversionPanel::mouseDown (const MouseEvent& e)
{
    // Each zone is an open interval. With the 400-pixel width, the left zone runs from x 140 to
    // 170 around the left chevron, and the right zone from x 380 to 410, of which the panel shows
    // 380 to 400.
    const auto x = (float) e.getMouseDownX();
    const bool inLeftZone = leftSwitchX - leftSwitchSize < x && x < leftSwitchX + leftSwitchSize;
    const bool inRightZone = rightSwitchX < x && x < rightSwitchX + 2.0f * rightSwitchSize;

    if (! (inLeftZone || inRightZone))
        return;

    // The graphs and the toggles start with opposite visibility, so flipping all five swaps one
    // view for the other.
    for (auto* child : { (Component*) confidenceGraph.get(), (Component*) dbGraph.get(),
                         (Component*) bendsToggle.get(), (Component*) filterToggle.get(),
                         (Component*) legatoToggle.get() })
        child->setVisible (! child->isVisible());
}

void ConversionPanel::paint (Graphics& g)
{
    // At a height of 280, cy is 140 and each chevron spans y 125 to 155.
    const int w = getWidth();
    const int h = getHeight();
    const auto cy = (float) (h / 2);

    g.setColour (Colour (chevronGrey));
    const auto rx = (float) (w - 20);
    // The right chevron points right, from x 380 to 388.
    strokeSegment (g, rx, cy - 15.0f, rx + 8.0f, cy);
    strokeSegment (g, rx + 8.0f, cy, rx, cy + 15.0f);

    g.setColour (Colour (chevronGrey));
    const auto lx = (float) (w / 2 - 45);
    // The left chevron points left, from x 155 to 147.
    strokeSegment (g, lx, cy - 15.0f, lx - 8.0f, cy);
    strokeSegment (g, lx - 8.0f, cy, lx, cy + 15.0f);
}

void ConversionPanel::resized()
{
    // The graphs and the toggles share the right-hand area from x 168 to 368, so only the visible
    // set shows there.
    confidenceSlider->setBounds (24, 16, 120, 120);
    gainSlider->setBounds (24, 152, 120, 120);
    confidenceGraph->setBounds (168, 16, 200, 120);
    dbGraph->setBounds (168, 152, 200, 120);
    bendsToggle->setBounds (168, 20, 200, 60);
    legatoToggle->setBounds (168, 110, 200, 60);
    filterToggle->setBounds (168, 200, 200, 60);
}

void ConversionPanel::changeListenerCallback (ChangeBroadcaster*)
{
    // Repaints the whole panel.
    repaint();
}
