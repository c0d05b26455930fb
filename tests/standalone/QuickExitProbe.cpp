// Plays a tracked note on a MIDI device, then scans plug-ins as the SYNTH tab does. The quit signals ask to
// quit as in the program; with a plug-in that never returns, the process ends under it. With the argument
// --then-wait the message loop then runs until a quit ends it, and the program's objects go in order.
//
// The MIDI device is a file, $HOME/midi-device.txt, so that its record survives however the process ends;
// it stalls while asked (FileMidiDevice.h, homeMidiDevice).
// HOME and VST_PATH come from the caller's environment. Prints "SCAN RETURNED" when the scan returns.

#include "FileMidiDevice.h"
#include "QuitRequest.h"
#include "QuitSignals.h"
#include "TestEnvironment.h"
#include "TestSignals.h"
#include "TovraAudioProcessor.h"
#include "WindowManagerAtoms.h"

#include <iostream>
#include <string>

namespace
{
void playTone (TovraAudioProcessor& processor, double seconds)
{
    processor.prepareToPlay (44100.0, 128);
    juce::AudioBuffer<float> buffer (2, 128);
    juce::MidiBuffer midi;
    for (long long done = 0; done < (long long) (seconds * 44100.0); done += 128)
    {
        for (int channel = 0; channel < 2; ++channel)
            tovra_test::fillSine (buffer.getWritePointer (channel), 128, 220.0, 0.5, 44100.0, done);
        midi.clear();
        processor.processBlock (buffer, midi);
    }
}
} // namespace

int main (int argc, char** argv)
{
    juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return nullptr; };
    primeWindowManagerAtoms();
    juce::ScopedJuceInitialiser_GUI juce;

    TovraAudioProcessor processor;
    processor.midiBackend = std::make_unique<MIDI_Backend> (tovra_test::homeMidiDevice());
    processor.midiBackend->openMidiOutput (0);
    playTone (processor, 0.5);

    QuitSignals quitSignals (requestQuitFromAnyThread);
    tovra_test::AlertCloser closer ({ "Scanning plugins for the first time" });
    processor.externalSynthManager->scanForPlugins();

    std::cout << "SCAN RETURNED" << std::endl;

    if (argc > 1 && std::string (argv[1]) == "--then-wait")
        juce::MessageManager::getInstance()->runDispatchLoop();
    return 0;
}
