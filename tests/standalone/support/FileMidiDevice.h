#pragma once
// A MIDI output device that is a file: every note-on and note-off sent to it is appended at once with
// write(2), one line each ("on <channel> <note>", "off <channel> <note>"), so that the record survives
// however the process ends. And the reading of such a record.
//
// A test program's device is $HOME/midi-device.txt (homeMidiDevice). While $HOME/midi-device-stalls
// exists, every message sent to it holds the sending thread (a minute at most: longer than a test waits
// for the process to end), as a device that does not return would; $HOME/midi-device-stalled is made when
// such a hold begins.
//
// Threads: the device sends on whichever thread the MIDI stage sends on (write(2) appends whole lines);
// the factory and the reading on one thread at a time.
#include "MidiOutputPort.h"

#include <juce_core/juce_core.h>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <unistd.h>

namespace tovra_test
{
class FileMidiDevice final : public MidiOutputPort
{
public:
    /** `afterEachMessage` runs on the sending thread once a message is in the file (a device that
        stalls, for instance). */
    explicit FileMidiDevice (const juce::File& file, std::function<void()> afterEachMessage = {})
        : fd (::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644)),
          afterEach (std::move (afterEachMessage))
    {
    }

    ~FileMidiDevice() override { ::close (fd); }

    void sendMessageNow (const juce::MidiMessage& message) override
    {
        if (! message.isNoteOnOrOff())
            return;
        const auto line = std::string (message.isNoteOn() ? "on " : "off ") + std::to_string (message.getChannel())
                        + " " + std::to_string (message.getNoteNumber()) + "\n";
        [[maybe_unused]] const auto written = ::write (fd, line.data(), line.size());
        if (afterEach != nullptr)
            afterEach();
    }

private:
    int fd;
    std::function<void()> afterEach;
};

/** One device, named "file", that is `file`. */
class FileMidiDeviceFactory final : public MidiOutputPortFactory
{
public:
    explicit FileMidiDeviceFactory (juce::File deviceFile, std::function<void()> afterEachMessage = {})
        : file (std::move (deviceFile)), afterEach (std::move (afterEachMessage))
    {
    }

    juce::StringArray listDeviceNames() override { return { "file" }; }

    std::unique_ptr<MidiOutputPort> openPort (int index) override
    {
        return index == 0 ? std::make_unique<FileMidiDevice> (file, afterEach) : nullptr;
    }

private:
    juce::File file;
    std::function<void()> afterEach;
};

inline juce::File homeFile (const char* name)
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (name);
}

/** The device of a test program, $HOME/midi-device.txt, which stalls while asked (see above). */
inline std::unique_ptr<FileMidiDeviceFactory> homeMidiDevice()
{
    return std::make_unique<FileMidiDeviceFactory> (homeFile ("midi-device.txt"), []
    {
        if (! homeFile ("midi-device-stalls").existsAsFile())
            return;

        homeFile ("midi-device-stalled").create();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (60);
        while (homeFile ("midi-device-stalls").existsAsFile() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
    });
}

/** The notes ("<channel> <note>") whose last message in the record is a note-on: left sounding. */
inline juce::StringArray notesLeftSounding (const juce::File& record)
{
    std::map<juce::String, bool> endsWithNoteOn;
    for (const auto& line : juce::StringArray::fromLines (record.loadFileAsString()))
        if (line.isNotEmpty())
            endsWithNoteOn[line.fromFirstOccurrenceOf (" ", false, false)] = line.startsWith ("on ");

    juce::StringArray sounding;
    for (const auto& [note, on] : endsWithNoteOn)
        if (on)
            sounding.add (note);
    return sounding;
}
} // namespace tovra_test
