/*
 * Builds the editor's window: four tabs, each selecting one of four same-sized panels, a preset
 * selector, a note display and three pop-up boxes stacked on top. A timer drives all live updates:
 * each tick zeroes and checks the engine's input peak, feeds the conversion graphs from the
 * current tracker, and then, on their own tick counters, decides the peak warning and refreshes
 * the preset text, finally updating the note display. changeListenerCallback routes broadcasts
 * from the tabs, the preset pop-up and the preset selector, the last two syncing the panels'
 * controls and the preset text.
 */
#include "MainWindow.h"

#include "NoteNames.h"

using namespace juce;

namespace
{
const char* const peakWarningText = "\nYour audio signal peaks. This prevents Tovra from accurately tracking the "
                                    "signal. Please lower the input gain.";
const char* const inhibitPolyText = "\nPolyphonic tracking is not available in this beta but will be in an "
                                    "upcoming release.";
const char* const savePresetText = "Save preset";

constexpr int tooltipDelayMs = 200;
} // namespace

MainWindow::MainWindow (TovraAudioProcessor* processorToShow)
    : processor (processorToShow)
{
    // The tooltip window belongs to this component and shows tooltips after a 200 millisecond
    // hover.
    tooltipWindow = std::make_unique<TooltipWindow> (this, tooltipDelayMs);

    // The three boxes are added as children but start hidden until something shows them.
    const auto addHidden = [this] (Component& box, const String& name)
    {
        addAndMakeVisible (box);
        box.setName (name);
        box.setVisible (false);
    };
    peakWarning = std::make_unique<PopUpBox> ("WARNING", peakWarningText);
    addHidden (*peakWarning, "peakWarning");
    inhibitPoly = std::make_unique<PopUpBox> ("WARNING", inhibitPolyText);
    addHidden (*inhibitPoly, "inhibitPoly");
    presPop = std::make_unique<PresetPopUp> (processor);
    addHidden (*presPop, "presPop");

    const auto addNamed = [this] (Component& child, const String& name)
    {
        addAndMakeVisible (child);
        child.setName (name);
    };
    conversionTab = std::make_unique<minimalMenuItem>();
    addNamed (*conversionTab, "CONVERSION");
    midiTab = std::make_unique<minimalMenuItem>();
    addNamed (*midiTab, "MIDI");
    aboutTab = std::make_unique<minimalMenuItem>();
    addNamed (*aboutTab, "ABOUT");

    noteViewer = std::make_unique<NoteViewer>();
    addNamed (*noteViewer, "nV");

    convPanel = std::make_unique<ConversionPanel> (processor);
    addNamed (*convPanel, "ConvPanel");
    midiPanel = std::make_unique<MidiPanel> (*processor);
    addNamed (*midiPanel, "midiPanel");
    aboutPanel = std::make_unique<AboutPanel>();
    addNamed (*aboutPanel, "aboutPanel");

    synthTab = std::make_unique<minimalMenuItem>();
    addNamed (*synthTab, "SYNTH");
    synthPanel = std::make_unique<SynthPanel> (processor);
    addNamed (*synthPanel, "synthPanel");

    presetSelector = std::make_unique<PresetSelector> (presPop.get(), processor);
    addNamed (*presetSelector, "pS");

    // Raised in this order, so inhibitPoly ends up on top, then peakWarning, then presPop.
    presPop->toFront (true);
    peakWarning->toFront (true);
    inhibitPoly->toFront (true);

    // The window paints every pixel black first, so nothing beneath it needs painting.
    setOpaque (true);
    setSize (630, 390);

    // Each tab broadcasts when clicked; the window selects it in changeListenerCallback.
    for (auto* tab : { conversionTab.get(), midiTab.get(), aboutTab.get(), synthTab.get() })
        tab->addChangeListener (this);
    presPop->addChangeListener (this);

    // Shows the conversion panel and hides the other three before the timer first runs.
    selectTab (*conversionTab);

    presetSelector->addChangeListener (this);

    // Starts the polling that timerCallback does.
    startTimer (timerPeriodMs);
}

MainWindow::~MainWindow()
{
    // Nothing polls the engine while the window comes apart.
    stopTimer();

    // Children are destroyed in the body, after the timer has stopped.
    conversionTab.reset();
    midiTab.reset();
    aboutTab.reset();
    noteViewer.reset();
    convPanel.reset();
    midiPanel.reset();
    aboutPanel.reset();
    synthTab.reset();
    synthPanel.reset();
    presetSelector.reset();
    // The rest goes in reverse order of declaration: tooltip window, look-and-feel, the three boxes.
}

//==============================================================================
void MainWindow::paint (Graphics& g)
{
    g.fillAll (Colours::black);
    g.setColour (Colour (0xFFFCAF2D));
    // The title is drawn in the "Rediv" typeface, clipped to its 134 by 22 box.
    g.setFont (Font ("Rediv", 80.1f, Font::plain));
    g.drawText ("Tovra", Rectangle<int> (500, 30, 134, 22), Justification::left, true);
}

void MainWindow::resized()
{
    conversionTab->setBounds (24, 16, 120, 64);
    midiTab->setBounds (152, 16, 88, 64);
    synthTab->setBounds (248, 16, 88, 64);
    aboutTab->setBounds (344, 16, 80, 64);

    for (auto* panel : { (Component*) convPanel.get(), (Component*) midiPanel.get(),
                         (Component*) synthPanel.get(), (Component*) aboutPanel.get() })
        panel->setBounds (24, 96, 400, 280);

    presetSelector->setBounds (440, 96, 184, 48);
    noteViewer->setBounds (448, 176, 168, 199);

    for (auto* box : { (Component*) presPop.get(), (Component*) peakWarning.get(), (Component*) inhibitPoly.get() })
        box->setBounds (118, 84, 400, 250);
}

//==============================================================================
void MainWindow::changeListenerCallback (ChangeBroadcaster* source)
{
    // A tab's broadcast selects that tab and nothing else is checked.
    for (auto* tab : { conversionTab.get(), midiTab.get(), aboutTab.get(), synthTab.get() })
    {
        if (source == tab)
        {
            selectTab (*tab);
            return;
        }
    }

    if (source == presPop.get())
    {
        // After the preset pop-up changes something, only the MIDI controls are re-synced, then
        // all panels repaint and the preset name is shown.
        midiPanel->syncControls();
        repaintPanels();
        setPresetText (*processor->presetName);
        return;
    }

    if (source == presetSelector.get())
    {
        // A preset chosen in the selector re-syncs all three setting panels, the pop-up's name
        // field and the selector's list.
        synthPanel->syncWithProcessor();
        convPanel->syncWithProcessor();
        midiPanel->syncWithProcessor();
        presPop->updateNameField();
        presetSelector->refreshPresetList();
        setPresetText (*processor->presetName);
    }
}

void MainWindow::selectTab (minimalMenuItem& tab)
{
    // Clicking the tab already selected changes nothing.
    if (tab.selected)
        return;

    const std::pair<minimalMenuItem*, Component*> tabsAndPanels[] = {
        { conversionTab.get(), convPanel.get() },
        { midiTab.get(), midiPanel.get() },
        { aboutTab.get(), aboutPanel.get() },
        { synthTab.get(), synthPanel.get() },
    };

    for (auto [item, panel] : tabsAndPanels)
    {
        // Marks exactly one tab as selected and repaints every tab so the old and new highlights
        // both redraw.
        item->selected = item == &tab;
        item->repaint();
    }
    // Shows the chosen tab's panel and hides the other three.
    for (auto [item, panel] : tabsAndPanels)
        panel->setVisible (item == &tab);

    repaintPanels();
}

void MainWindow::repaintPanels()
{
    convPanel->repaint();
    midiPanel->repaint();
    aboutPanel->repaint();
    synthPanel->repaint();
}

void MainWindow::setPresetText (const String& text)
{
    // The same text paints the same picture.
    if (presetSelector->displayText == text)
        return;
    presetSelector->displayText = text;
    presetSelector->repaint();
}

//==============================================================================
void MainWindow::timerCallback()
{
    // Both counters advance every tick; each periodic step below checks and resets its own
    // counter.
    ++warningTicks;
    ++presetTicks;

    takeInputPeak();
    feedGraphs();
    decidePeakWarning();
    refreshPresetText();
    updateNoteDisplay();
}

void MainWindow::takeInputPeak()
{
    // A block peak of full scale counts; the comparison also keeps a NaN or infinite peak harmless.
    const float peak = processor->inputPeak.exchange (0.0f);
    // Multiplying by 25 and comparing with 25 counts peaks of 1.0 or more. exchange takes the peak
    // and zeroes it in one step, so a peak stored by the audio thread between reading and
    // resetting is not lost.
    if ((double) peak * 25.0 >= 25.0)
        ++peakTicks;
}

void MainWindow::feedGraphs()
{
    // The tracker is replaced at every preparation: reached afresh, under the processor's hand-over.
    const auto [bestPeak, levelDecibels] = processor->withTracker ([] (PitchTracker& tracker)
    {
        return std::pair { tracker.bestPeakValue(), tracker.getLevelDecibels() };
    });

    // The graphs are fed and repainted on every tick, whichever view the conversion panel shows.
    convPanel->pushGraphValues (bestPeak, levelDecibels);
    convPanel->repaintGraphs();
}

void MainWindow::decidePeakWarning()
{
    // The warning is decided once per warningWindowTicks ticks from the peaks counted in that
    // window.
    if (warningTicks < warningWindowTicks)
        return;

    warningTicks = 0;
    // Two or more peaking ticks in a window show the warning; a single one is forgiven. Nothing
    // here hides the warning again.
    if (peakTicks > 1)
        peakWarning->setVisible (true);
    peakTicks = 0;
}

void MainWindow::refreshPresetText()
{
    if (presetTicks < presetTextTicks)
        return;

    presetTicks = 0;
    // Every presetTextTicks ticks, the selector shows "Save preset" while the parameters differ
    // from the loaded preset and the preset's name otherwise.
    if (processor->parametersDifferFromPreset())
        setPresetText (savePresetText);
    else
        setPresetText (*processor->presetName);
}

void MainWindow::updateNoteDisplay()
{
    const int note = processor->midiBackend->lastNote.load();
    const int velocity = processor->midiBackend->lastVelocity.load();

    if (velocity != shownVelocity)
    {
        // A note-off is not shown at once: with dashTickLimit 3, dashTicks climbs from 0 to 4 over
        // four ticks and the dashes appear on the fifth, unless a new note resets the count first.
        if (velocity == 0)
        {
            if (dashTicks > dashTickLimit)
                showDashes (note, velocity);
            else
                ++dashTicks;
        }
        else if (note >= lowestShownNote)
        {
            showNote (note, velocity);
        }
    }
    else if (note != shownNote && velocity != 0 && note >= lowestShownNote)
    {
        showNote (note, velocity);
    }
}

void MainWindow::showNote (int note, int velocity)
{
    dashTicks = 0;
    // Resetting dashTicks makes any later note-off wait the full delay again.
    setNoteTexts (NoteNames::nameOf (note), "Velocity: " + String (velocity), NoteNames::octaveOf (note), "0ct");
    shownVelocity = velocity;
    shownNote = note;
}

void MainWindow::showDashes (int note, int velocity)
{
    dashTicks = 0;
    // Records the note-off's note and velocity of 0 as shown, so later ticks with the same values
    // do nothing.
    setNoteTexts ("--", "--", {}, {});
    shownVelocity = velocity;
    shownNote = note;
}

void MainWindow::setNoteTexts (const String& name, const String& velocity, const String& octave,
                               const String& octaveLabel)
{
    // The display draws only the name; the other three are kept with it for whoever wants them.
    noteViewer->velocityText = velocity;
    noteViewer->octaveNumber = octave;
    noteViewer->octaveLabel = octaveLabel;

    // The display repaints only when the name it draws changes.
    if (noteViewer->noteName == name)
        return;
    noteViewer->noteName = name;
    noteViewer->repaint();
}
