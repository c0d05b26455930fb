#include "MidiOutputPort.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <cstdio>
#include <unistd.h>

namespace
{
// JUCE lists MIDI outputs through the ALSA sequencer. Without one the ALSA library prints its own error
// line at every attempt (each processor construction), so the sequencer's device is looked for first
// and its absence told once per process.
bool midiSequencerAvailable()
{
    if (::access ("/dev/snd/seq", R_OK | W_OK) == 0)
        return true;

    static std::atomic<bool> told { false };
    if (! told.exchange (true))
        std::fputs ("Tovra Kelm: no ALSA sequencer (/dev/snd/seq), so no MIDI output ports\n", stderr);
    return false;
}

class JuceMidiOutputPort final : public MidiOutputPort
{
public:
    explicit JuceMidiOutputPort (std::unique_ptr<juce::MidiOutput> deviceToUse) : device (std::move (deviceToUse)) {}

    void sendMessageNow (const juce::MidiMessage& message) override { device->sendMessageNow (message); }

private:
    std::unique_ptr<juce::MidiOutput> device;
};

class JuceMidiOutputPortFactory final : public MidiOutputPortFactory
{
public:
    JuceMidiOutputPortFactory()
    {
        if (midiSequencerAvailable())
            devices = juce::MidiOutput::getAvailableDevices();
    }

    juce::StringArray listDeviceNames() override
    {
        juce::StringArray names;
        for (const auto& info : devices)
            names.add (info.name);
        return names;
    }

    std::unique_ptr<MidiOutputPort> openPort (int index) override
    {
        if (! juce::isPositiveAndBelow (index, devices.size()))
            return nullptr;

        auto device = juce::MidiOutput::openDevice (devices.getReference (index).identifier);
        if (device == nullptr)
            return nullptr;

        return std::make_unique<JuceMidiOutputPort> (std::move (device));
    }

private:
    juce::Array<juce::MidiDeviceInfo> devices;
};
} // namespace

std::unique_ptr<MidiOutputPortFactory> createJuceMidiOutputPortFactory()
{
    return std::make_unique<JuceMidiOutputPortFactory>();
}
