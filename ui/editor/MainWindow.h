#pragma once
// Everything the editor shows: the tabs CONVERSION, MIDI, SYNTH and ABOUT with their panels (one shown at
// a time), the preset browser, the note display, the name "Tovra", and above them the save pop-up and the
// clipping warning.
//
// Its 50 ms timer is the editor's only poll of the engine: it takes the input peak (the warning shows
// after two full-scale ticks within a window of 134 ticks), feeds the CONVERSION tab's graphs from the
// processor's current tracker, refreshes the preset text on every 21st tick ("Save preset" while the
// parameters differ from the preset) and shows the MIDI stage's last note ("--" on the seventh tick
// after a note-off).
//
// Threads: message thread only (construction, painting, change messages, the timer). The values read
// from the engine are atomics written by the audio thread; the tracker, which preparations replace, is
// reached through the processor's hand-over (withTracker) afresh on every tick.
#include "AboutPanel.h"
#include "ConversionPanel.h"
#include "MidiPanel.h"
#include "NoteViewer.h"
#include "PopUpBox.h"
#include "PresetPopUp.h"
#include "PresetSelector.h"
#include "SynthPanel.h"
#include "TovraAudioProcessor.h"
#include "minimalMenuItem.h"
#include "tovra_lookandfeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class MainWindow : public juce::Component,
                   public juce::ChangeListener,
                   public juce::Timer
{
public:
    explicit MainWindow (TovraAudioProcessor* processorToShow);
    ~MainWindow() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void timerCallback() override;

    static constexpr int timerPeriodMs = 50;
    static constexpr int warningWindowTicks = 134;   // ticks per peak-warning decision (6.7 s)
    static constexpr int presetTextTicks = 21;       // ticks per preset-text refresh (about 1 s)
    static constexpr int lowestShownNote = 21;       // notes below are not shown
    static constexpr int dashTickLimit = 5;          // the dashes come on the tick after this many silent ones

    // Declaration order is destruction order for what the destructor does not delete itself.
    TovraAudioProcessor* processor;
    std::unique_ptr<PopUpBox> peakWarning;
    std::unique_ptr<PopUpBox> inhibitPoly;
    std::unique_ptr<PresetPopUp> presPop;
    tovra_lookandfeel windowLookAndFeel;   // installed on nothing: the processor's instance is the default
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;
    std::unique_ptr<minimalMenuItem> conversionTab;
    std::unique_ptr<minimalMenuItem> midiTab;
    std::unique_ptr<minimalMenuItem> aboutTab;
    std::unique_ptr<NoteViewer> noteViewer;
    std::unique_ptr<ConversionPanel> convPanel;
    std::unique_ptr<MidiPanel> midiPanel;
    std::unique_ptr<AboutPanel> aboutPanel;
    std::unique_ptr<minimalMenuItem> synthTab;
    std::unique_ptr<SynthPanel> synthPanel;
    std::unique_ptr<PresetSelector> presetSelector;

    // Timer state, kept per window.
    int warningTicks = 0;    // ticks since the last peak-warning decision
    int peakTicks = 0;       // of those, ticks on which the input reached full scale
    int presetTicks = 0;     // ticks since the preset text was last refreshed
    int dashTicks = 0;       // silent ticks counted towards the dashes
    int shownVelocity = 0;   // the MIDI stage's last velocity and note when the display was last set
    int shownNote = 0;

private:
    void selectTab (minimalMenuItem& tab);
    void repaintPanels();
    void setPresetText (const juce::String& text);
    void takeInputPeak();
    void feedGraphs();
    void decidePeakWarning();
    void refreshPresetText();
    void updateNoteDisplay();
    void showNote (int note, int velocity);
    void showDashes (int note, int velocity);
    void setNoteTexts (const juce::String& name, const juce::String& velocity, const juce::String& octave,
                       const juce::String& octaveLabel);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainWindow)
};
