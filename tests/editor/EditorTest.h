#pragma once
// Fixture: the processor's editor as a host opens it, with its main window's timer stopped, so that
// each test drives the timer itself by calling its callback with chosen processor values.
#include "ProcessorUiTest.h"
#include "TovraAudioProcessorEditor.h"
#include "UiTestSupport.h"

#include <cmath>

class EditorTest : public ProcessorUiTest
{
protected:
    EditorTest()
        : editor (dynamic_cast<TovraAudioProcessorEditor*> (processor->createEditorIfNeeded())),
          window (*editor->mainWindow)
    {
        window.stopTimer();
        dispatchMessages();   // what follows the opening: the knobs' first echo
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

    // Plays `seconds` of a decaying tone into the prepared processor and ticks the timer every 50 ms of
    // audio, as the editor would see a plucked string.
    void playAndTick (double frequency, double seconds, float amplitude = 0.5f, int blockSize = 128)
    {
        const double rate = 44100.0;
        if (processor->getPreparedBlockSize() != blockSize)
        {
            processor->setRateAndBufferSizeDetails (rate, blockSize);
            processor->prepareToPlay (rate, blockSize);
        }
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        const int tickSamples = (int) (rate * MainWindow::timerPeriodMs / 1000);
        for (int done = 0, sinceTick = 0; done < (int) (seconds * rate); done += blockSize)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                const double t = (done + i) / rate;
                const auto s = (float) (amplitude * std::exp (-1.5 * t) * std::sin (2.0 * juce::MathConstants<double>::pi * frequency * t));
                buffer.setSample (0, i, s);
                buffer.setSample (1, i, s);
            }
            midi.clear();
            processor->processBlock (buffer, midi);
            if ((sinceTick += blockSize) >= tickSamples)
            {
                sinceTick -= tickSamples;
                tick();
            }
        }
    }

    std::unique_ptr<TovraAudioProcessorEditor> editor;
    MainWindow& window;
};
