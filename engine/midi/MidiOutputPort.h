#pragma once
// The seam between the MIDI stage and a MIDI output device. Production code opens JUCE MidiOutputs;
// tests hand the stage a factory that records what would have been sent.
#include <juce_audio_basics/juce_audio_basics.h>
#include <memory>

// One open output device. Deleting it closes the device.
class MidiOutputPort
{
public:
    virtual ~MidiOutputPort() = default;

    // Audio thread: sends the message at once.
    virtual void sendMessageNow (const juce::MidiMessage& message) = 0;
};

// Lists the output devices and opens them by their position in that list. Message thread only.
class MidiOutputPortFactory
{
public:
    virtual ~MidiOutputPortFactory() = default;

    // Device names, in the order of the indexes that openPort takes.
    virtual juce::StringArray listDeviceNames() = 0;

    // Opens device `index` of the list; nullptr when the index is out of range or the device won't open.
    virtual std::unique_ptr<MidiOutputPort> openPort (int index) = 0;
};

// The production factory: JUCE's MidiOutput, devices opened by identifier. The device list is taken
// once, when the factory is made.
std::unique_ptr<MidiOutputPortFactory> createJuceMidiOutputPortFactory();
