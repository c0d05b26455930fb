// The standalone program as it starts and shuts down (TovraApplication: its window, holder, player and
// processor), with two stand-ins: the audio device is the tone device (ToneAudioDevice.h, a 220 Hz string
// held), and the MIDI output is the file $HOME/midi-device.txt, which stalls while asked (FileMidiDevice.h,
// homeMidiDevice). When the known-plug-in list names "Tovra Stalling Synth", that is loaded as the hosted
// instrument.
//
// Prints "INSTRUMENT LOADED" once the instrument is installed, and "SHUTDOWN BEGINS" when the program's
// shut-down begins.
#include "DeviceChoice.h"
#include "FileMidiDevice.h"
#include "JackLibraryMessages.h"
#include "ProcessorFactory.h"
#include "ToneAudioDevice.h"
#include "TovraApplication.h"
#include "TovraAudioProcessor.h"
#include "WindowManagerAtoms.h"

#include <iostream>

namespace
{
class ShutdownProbe : public TovraApplication, private juce::Timer
{
public:
    void initialise (const juce::String& commandLine) override
    {
        TovraApplication::initialise (commandLine);

        auto& holder = *filterWindow->pluginHolder;
        holder.deviceManager.addAudioDeviceType (std::make_unique<tovra_test::ToneDeviceType> (220.0));
        holder.deviceManager.setCurrentAudioDeviceType (tovra_test::ToneDeviceType::typeName, true);

        auto& processor = dynamic_cast<TovraAudioProcessor&> (*holder.processor);
        const auto types = processor.externalSynthManager->knownPlugins.getTypes();
        for (int i = 0; i < types.size(); ++i)
            if (types[i].name == "Tovra Stalling Synth" && processor.loadExternalSynth (i))
                startTimer (10);
    }

    void shutdown() override
    {
        stopTimer();
        std::cout << "SHUTDOWN BEGINS" << std::endl;
        TovraApplication::shutdown();
    }

private:
    void timerCallback() override
    {
        auto& processor = dynamic_cast<TovraAudioProcessor&> (*filterWindow->pluginHolder->processor);
        if (processor.externalSynthManager->pluginInstance.load() == nullptr)
            return;
        stopTimer();
        std::cout << "INSTRUMENT LOADED" << std::endl;
    }
};
} // namespace

std::unique_ptr<juce::AudioProcessor> createStandaloneProcessor()
{
    auto processor = std::make_unique<TovraAudioProcessor>();
    processor->midiBackend = std::make_unique<MIDI_Backend> (tovra_test::homeMidiDevice());
    processor->midiBackend->openMidiOutput (0);
    return processor;
}

int main (int argc, char* argv[])
{
    if (! primeWindowManagerAtoms())
        return 1;

    silenceJackLibraryMessages();
    juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return new ShutdownProbe(); };
    return juce::JUCEApplicationBase::main (argc, const_cast<const char**> (argv));
}
