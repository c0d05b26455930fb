#pragma once
// A panel for the input settings that the editor's tabs do not show: three level bars bound to the int
// parameters `filter`, the second `gain` and `comp` (0 to 100) with their values under them, and four
// square toggles bound to `channel1`, `channel2`, `on` and `wet`. It repaints itself whenever one of its
// bars is dragged, so the values follow the drag.
//
// Standalone build only (the plug-ins leave it out); nothing in the editor places it.
//
// Threads: message thread only. The processor (and so its parameters) must outlive the panel.
#include "TovraAudioProcessor.h"

#if TOVRA_STANDALONE

#include "minimalButton.h"
#include "minimalSlider.h"

#include "PaintedText.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class AudioPanel : public juce::Component,
                   public juce::ChangeListener,
                   public juce::ChangeBroadcaster
{
public:
    explicit AudioPanel (TovraAudioProcessor& processor);
    ~AudioPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    // The texts paint draws, in order; the three with no text show the values of valueTexts().
    static std::vector<PaintedText> paintedTexts();
    // The values under the three bars: filter, gain, comp.
    juce::StringArray valueTexts() const;

    // The font for a text of the given height in a box of the given width: that height, or a little
    // smaller when the text would not fit whole (the labels' boxes are narrow for this typeface).
    static juce::Font fittingFont (const juce::String& text, float height, int width);

    std::unique_ptr<minimalSlider> filterSlider;
    std::unique_ptr<minimalButton> channel1Button;
    std::unique_ptr<minimalSlider> gainSlider;
    std::unique_ptr<minimalSlider> compSlider;
    std::unique_ptr<minimalButton> channel2Button;
    std::unique_ptr<minimalButton> onButton;
    std::unique_ptr<minimalButton> wetButton;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioPanel)
};

#endif
