#pragma once
// The SYNTH tab: chooses what sounds the converted notes.
//
// - Internal row (every build): "internalSynthSelector" picks one of the sampler's instruments, "No Sound"
//   or "Raw Guitar" (the input passed through). Item id = synthSound + 1. "More" shows only when the panel
//   is built or synced while synthSound is above 4, and does nothing.
// - External row (standalone build only): "externalSynthSelector" offers "None" (id 1), then either
//   "Scan for plugins" (id 2, while scanItemShown) or one entry per instrument of the manager's
//   known-plug-in list, id = list index + 2 (effects are skipped but keep their index, so ids may have
//   gaps). Choosing an instrument unloads the hosted one, starts loading the new one and switches the
//   internal row to "No Sound"; "None" unloads; "Show" shows the instrument's window again. A choice that
//   cannot load (its entry or its file is gone) unloads nothing and changes nothing: the box shows the
//   hosted instrument again. When a load finishes (installed or failed) the box shows what is hosted.
//
// Only the user's choices write: showing the rows (when the panel is built, after a preset load) sets
// them without notification. synthSound 6 (nothing loaded) shows as "No Sound", which is what it sounds
// like, and stays 6. Parameter writes go to the host as gestures of their own.
//
// Threads: message thread only. Loading and unloading go through the external-instrument manager, which
// hands the instrument to and from the audio thread itself (ExternalSynthManager.h): the instance leaves
// the audio thread's reach under the processor's callback lock, while the plug-in's module loading and
// construction run without that lock, so audio is never held up by a slow plug-in.
#include "TovraAudioProcessor.h"

#include "PaintedText.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class SynthPanel : public juce::Component,
                   public juce::ComboBox::Listener,
                   public juce::Button::Listener
#if TOVRA_STANDALONE
                 , private juce::ChangeListener
#endif
{
public:
    explicit SynthPanel (TovraAudioProcessor* processorToControl);
    ~SynthPanel() override;

    // Sets the internal row from synthSound again (after a preset load), writing nothing, and repaints.
    void syncWithProcessor();

#if TOVRA_STANDALONE
    // Adds one entry per instrument of the known-plug-in list (id = list index + 2), then shows the hosted
    // instrument's entry, or "None" when none is hosted.
    void fillExternalSynthList();
#endif

    void paint (juce::Graphics&) override;
    void resized() override;
    void comboBoxChanged (juce::ComboBox*) override;
    void buttonClicked (juce::Button*) override;

    // The texts paint draws, in order (the "External" heading only in the standalone build).
    static std::vector<PaintedText> paintedTexts();

    TovraAudioProcessor* processor;
#if TOVRA_STANDALONE
    std::unique_ptr<juce::ComboBox> externalSynthSelector;
    std::unique_ptr<juce::TextButton> showButton;
    bool scanItemShown = false;   // externalSynthSelector holds "Scan for plugins" as id 2
#endif
    std::unique_ptr<juce::ComboBox> internalSynthSelector;
    std::unique_ptr<juce::TextButton> moreButton;

private:
    void showInternalSound();
    void applyInternalSound();
#if TOVRA_STANDALONE
    void externalSelectionChanged();
    void scanAndRefill();
    int hostedEntryId() const;
    void showHostedEntry();
    void changeListenerCallback (juce::ChangeBroadcaster*) override;   // a load has finished
#endif

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SynthPanel)
};
