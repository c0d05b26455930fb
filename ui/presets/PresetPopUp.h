#pragma once
// The save pop-up: "SAVE PRESET", a question, the preset's name in an editable field and three word
// buttons. "RENAME" opens the field's editor; "YES" saves the current settings under the name in the field;
// "NO" puts the current preset's name back into the field. Both close the pop-up and send a change
// message, except that a save the preset store refuses (a name it does not accept, a file it cannot write)
// changes nothing: the pop-up stays open and says why in place of the question.
//
// The owner shows it with setVisible (true); it hides itself.
//
// Threads: message thread only (mouse, painting, the preset store's calls, the change message).
#include "TovraAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

class PresetPopUp : public juce::Component,
                    public juce::ChangeBroadcaster
{
public:
    // The processor is not owned and must outlive the pop-up.
    explicit PresetPopUp (TovraAudioProcessor* processor);
    ~PresetPopUp() override;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override {}
    void visibilityChanged() override;

    // The name field from the processor's preset name, without notification.
    void updateNameField();

    const juce::Rectangle<int> renameZone { 25, 183, 100, 40 };
    const juce::Rectangle<int> saveZone { 275, 183, 100, 40 };
    const juce::Rectangle<int> cancelZone { 150, 183, 100, 40 };

    juce::Label& getNameField() noexcept { return *nameField; }

    // Why the last "YES" saved nothing; empty when there is nothing to tell.
    const juce::String& getProblem() const noexcept { return problem; }

private:
    void save();
    void cancel();
    void showProblem (const juce::String& text);

    TovraAudioProcessor* const processor;
    std::unique_ptr<juce::Label> nameField;
    juce::String problem;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetPopUp)
};
