#pragma once
// The CONVERSION tab: two ring knobs (CONFIDENCE, GAIN) for the tracker's confidence threshold and
// reference level, and on the right either three toggles (BENDS, LEGATO, FILTER) or two history graphs
// (the correlation bank's best peak and the input level in dB). A click on either grey chevron swaps the
// two views.
//
// Every control the user moves writes the tracker's setting (through the processor's tracker hand-over)
// and the parameter that presets and hosts see, the latter as a host change gesture. The controls are set
// from the tracker, never from the parameters, and setting them writes nothing: a knob shows a value off
// its 0.01 grid or beyond its range as near as it can, and the tracker and the parameter keep it.
//
// Threads: message thread only. The processor must outlive the panel; the panel keeps no pointer to the
// tracker, which the processor replaces at every preparation.
#include "ParameterGesture.h"
#include "TovraAudioProcessor.h"
#include "tovra_graph.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ConversionPanel : public juce::Component,
                        public juce::ChangeListener,
                        public juce::ChangeBroadcaster,
                        public juce::Button::Listener,
                        public juce::Slider::Listener
{
public:
    explicit ConversionPanel (TovraAudioProcessor* processorToControl);
    ~ConversionPanel() override;

    // Sets the knobs, the toggles and the confidence marker from the tracker, writing nothing, then
    // repaints.
    void syncWithProcessor();

    // Pushes one value into each graph's history. Draws nothing: repaintGraphs does.
    void pushGraphValues (float confidence, float levelDecibels);

    // Repaints each graph that is visible and whose picture the last pushes changed.
    void repaintGraphs();

    // True while the graphs, not the toggles, are shown.
    bool showsGraphs() const { return confidenceGraph->isVisible(); }

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;

    TovraAudioProcessor* processor;
    float leftSwitchX = 0.0f;
    float leftSwitchSize = 15.0f;
    float rightSwitchX = 0.0f;
    float rightSwitchSize = 15.0f;
    std::unique_ptr<juce::ToggleButton> bendsToggle;
    std::unique_ptr<juce::ToggleButton> legatoToggle;
    std::unique_ptr<juce::ToggleButton> filterToggle;
    std::unique_ptr<juce::Slider> confidenceSlider;
    std::unique_ptr<juce::Slider> gainSlider;
    std::unique_ptr<tovra_graph> confidenceGraph;
    std::unique_ptr<tovra_graph> dbGraph;

private:
    // Whether a graph's picture changed since it was last repainted. The picture depends only on the
    // last numPoints values as drawn (limited to the range) and on the markers, so a run of equal drawn
    // values longer than the history leaves it as it was.
    struct GraphChanges
    {
        void pushed (const tovra_graph& graph, float value);
        int equalRun = 0;          // pushes in a row (the newest included) with the same drawn value
        float drawnValue = 0.0f;   // that value, as a proportion of the graph's height
        bool changed = false;      // something was pushed since the last repaint
    };

    std::unique_ptr<juce::Slider> makeKnob (const juce::String& name, const juce::String& tooltip, double minimum,
                                            double maximum, juce::uint32 fill, juce::uint32 outline);
    void setControlsFromTracker();
    void showConfidenceMarker (float threshold);
    void writeConfidence (float value);
    void writeGain (float referenceLevel);
    juce::AudioProcessorParameter* parameterOf (juce::Slider*) const;

    GraphChanges confidenceChanges, dbChanges;
    tovra::ui::DragGesture drag;   // the host gesture of the knob being dragged

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConversionPanel)
};
