#pragma once
// The preset browser strip: an arrow at each end and the current text in the middle. A click on an end
// loads the previous or next preset file at once (wrapping around at both ends) and sends a change
// message; a click in the middle opens the save pop-up.
//
// The open save pop-up lies over part of the strip; while it is open the strip shows only its arrows, so
// that no cut-off piece of the name peeks out beside the pop-up (the pop-up shows the name), and clicks on
// the strip do nothing, so that no preset is loaded while a name is being typed.
//
// The browse list holds the preset files of the preset folder, sorted by name ignoring letter case. It is
// built at construction and again by refreshPresetList; the browse position is kept when it is rebuilt.
//
// Threads: message thread only (mouse, painting, the preset store's calls, the change message).
#include "PresetPopUp.h"
#include "TovraAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

class PresetSelector : public juce::Component,
                       public juce::ChangeBroadcaster,
                       public juce::TooltipClient,
                       private juce::ComponentListener
{
public:
    // Neither the pop-up nor the processor is owned; the processor must outlive the selector.
    PresetSelector (PresetPopUp* savePopUp, TovraAudioProcessor* processor);
    ~PresetSelector() override;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override {}
    juce::String getTooltip() override;

    // Reads the preset folder again and repaints.
    void refreshPresetList();

    // The text shown in the middle: the preset name at construction, afterwards set by the owner.
    juce::String displayText;

    const juce::Array<juce::File>& getPresetFiles() const noexcept { return presetFiles; }
    int getPresetIndex() const noexcept { return presetIndex; }

    // Where the text is drawn on a strip of the given size: the whole middle between the two ends. A name
    // too long for it is narrowed down to minimumTextScale, then shortened with an ellipsis.
    static juce::Rectangle<int> textArea (int width, int height);
    static constexpr float minimumTextScale = 0.75f;

private:
    void browse (int step);
    bool isSavePopUpOpen() const;
    void componentVisibilityChanged (juce::Component&) override;

    const juce::Component::SafePointer<PresetPopUp> savePopUp;   // not owned
    TovraAudioProcessor* const processor;
    juce::Array<juce::File> presetFiles;
    int presetIndex = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetSelector)
};
