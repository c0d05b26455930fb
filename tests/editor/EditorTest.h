#pragma once
// Fixture: the processor's editor as a host opens it, with its main window's timer stopped, so that
// each test drives the timer itself by calling its callback with chosen processor values.
#include "ProcessorUiTest.h"
#include "TovraAudioProcessorEditor.h"
#include "TestSignals.h"
#include "UiTestSupport.h"

class EditorTest : public ProcessorUiTest
{
protected:
    EditorTest()
        : editor (dynamic_cast<TovraAudioProcessorEditor*> (processor->createEditorIfNeeded())),
          window (*editor->mainWindow)
    {
        window.stopTimer();
        dispatchMessages (2);   // whatever the opening posted
    }

    void tick (int count = 1)
    {
        for (int i = 0; i < count; ++i)
            window.timerCallback();
    }

    // Ticks through one window of the peak warning from where the count stands; the first `peaks` of its
    // ticks see a full-scale input peak.
    void warningWindow (int peaks)
    {
        for (int t = 0; t < MainWindow::warningWindowTicks; ++t)
        {
            if (t < peaks)
                processor->inputPeak = 1.0f;
            tick();
        }
    }

    void setLastNote (int note, int velocity)
    {
        processor->midiBackend->lastNote = note;
        processor->midiBackend->lastVelocity = velocity;
    }

    juce::Component& child (const juce::String& name) { return uitest::childNamed (window, name); }

    // Plays a plucked note of `seconds` into the prepared processor and ticks the timer every 50 ms of
    // audio, as the editor would see a string played.
    void playAndTick (double frequency, double seconds, float peak = 0.5f, int blockSize = 128)
    {
        const double rate = 44100.0;
        if (processor->getPreparedBlockSize() != blockSize)
        {
            processor->setRateAndBufferSizeDetails (rate, blockSize);
            processor->prepareToPlay (rate, blockSize);
        }
        const auto note = tovra_test::pluckedTone (frequency, seconds, rate, peak);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        const int tickSamples = (int) (rate * MainWindow::timerPeriodMs / 1000);
        for (size_t done = 0, sinceTick = 0; done + (size_t) blockSize <= note.size(); done += (size_t) blockSize)
        {
            for (int channel = 0; channel < 2; ++channel)
                buffer.copyFrom (channel, 0, note.data() + done, blockSize);
            midi.clear();
            processor->processBlock (buffer, midi);
            if ((sinceTick += (size_t) blockSize) >= (size_t) tickSamples)
            {
                sinceTick -= (size_t) tickSamples;
                tick();
            }
        }
    }

    std::unique_ptr<TovraAudioProcessorEditor> editor;
    MainWindow& window;
};
