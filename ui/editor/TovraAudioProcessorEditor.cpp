/*
 * Builds the fixed-size editor with one MainWindow as its only child, and deletes that window
 * first on destruction.
 */
#include "TovraAudioProcessorEditor.h"

TovraAudioProcessorEditor::TovraAudioProcessorEditor (TovraAudioProcessor& processorToEdit)
    : juce::AudioProcessorEditor (processorToEdit),
      processor (processorToEdit),
      mainWindow (std::make_unique<MainWindow> (&processorToEdit))
{
    addAndMakeVisible (*mainWindow);
    setSize (width, height);
}

TovraAudioProcessorEditor::~TovraAudioProcessorEditor()
{
    mainWindow.reset();
}
