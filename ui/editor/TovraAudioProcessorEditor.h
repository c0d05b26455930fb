#pragma once
// The processor's editor: a fixed 630 x 390 component whose only child, the MainWindow, covers it and
// shows everything. Made by the processor's createEditor; owned by the host's wrapper or the standalone
// window, and deleted before the processor.
//
// Threads: message thread only.
#include "MainWindow.h"
#include "TovraAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class TovraAudioProcessorEditor : public juce::AudioProcessorEditor,
                                  public juce::ChangeListener
{
public:
    explicit TovraAudioProcessorEditor (TovraAudioProcessor& processorToEdit);
    ~TovraAudioProcessorEditor() override;

    void paint (juce::Graphics&) override {}
    void resized() override {}
    void changeListenerCallback (juce::ChangeBroadcaster*) override {}

    static constexpr int width = 630, height = 390;

    TovraAudioProcessor& processor;
    std::unique_ptr<MainWindow> mainWindow;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TovraAudioProcessorEditor)
};
