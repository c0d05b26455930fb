#pragma once
// A MIDI output factory for tests: its devices record what is sent to them, and keep a tally of the notes
// each device still sounds. The record lives apart from the factory (shared), so that it can be read
// after the MIDI stage that owns the factory is gone. Any thread may send; the tally is kept under a lock.
#include "MidiOutputPort.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct SentToDevice
{
    int deviceIndex;
    juce::MidiMessage message;
};

// What the recording devices heard. A note sounds on a device from a note-on with velocity above 0 until
// a note-off (status 0x80) of the same channel and note number; one note-off ends one note-on.
class RecordedDevices
{
public:
    std::vector<SentToDevice> sent() const
    {
        std::lock_guard<std::mutex> lock (mutex);
        return log;
    }

    // Note-ons that no note-off has ended yet, over every device and channel.
    int soundingNotes() const
    {
        std::lock_guard<std::mutex> lock (mutex);
        int total = 0;
        for (const auto& device : tallies)
            for (const auto& channel : device.second)
                for (int count : channel)
                    total += count;
        return total;
    }

    // Those notes as "device 0 channel 3 note 60 (x2)", for failure messages.
    std::string describeSoundingNotes() const
    {
        std::lock_guard<std::mutex> lock (mutex);
        std::string text;
        for (const auto& device : tallies)
            for (size_t ch = 0; ch < 16; ++ch)
                for (size_t note = 0; note < 128; ++note)
                    if (const int count = device.second[ch][note]; count > 0)
                        text += "device " + std::to_string (device.first) + " channel " + std::to_string (ch + 1)
                              + " note " + std::to_string (note) + " (x" + std::to_string (count) + "); ";
        return text.empty() ? "none" : text;
    }

    // Note-offs that reached a device on which that channel's note was not sounding.
    int strayNoteOffs() const
    {
        std::lock_guard<std::mutex> lock (mutex);
        return strays;
    }

    int noteOffs() const
    {
        std::lock_guard<std::mutex> lock (mutex);
        return offs;
    }

    void record (int deviceIndex, const juce::MidiMessage& message)
    {
        std::lock_guard<std::mutex> lock (mutex);
        if (log.size() < 100000)
            log.push_back ({ deviceIndex, message });

        const auto* bytes = message.getRawData();
        if (message.getRawDataSize() < 3)
            return;
        auto& count = tallies[deviceIndex][(size_t) (bytes[0] & 0x0F)][(size_t) (bytes[1] & 0x7F)];
        if ((bytes[0] & 0xF0) == 0x90 && bytes[2] > 0)
        {
            ++count;
        }
        else if ((bytes[0] & 0xF0) == 0x80)
        {
            ++offs;
            if (count > 0)
                --count;
            else
                ++strays;
        }
    }

    std::atomic<int> openPorts { 0 };
    std::atomic<int> sendsToDeadPort { 0 };
    std::atomic<int> totalSends { 0 };

private:
    using Tally = std::array<std::array<int, 128>, 16>;

    mutable std::mutex mutex;
    std::vector<SentToDevice> log;
    std::map<int, Tally> tallies; // by device index: a device opened again keeps its tally
    int strays = 0;
    int offs = 0;
};

// Passes when every note the devices heard has ended there, and no note-off came for a note not sounding.
inline ::testing::AssertionResult allNotesEnded (const RecordedDevices& devices)
{
    if (devices.soundingNotes() != 0)
        return ::testing::AssertionFailure() << "still sounding: " << devices.describeSoundingNotes();
    if (devices.strayNoteOffs() != 0)
        return ::testing::AssertionFailure() << devices.strayNoteOffs() << " note-offs of notes not sounding there";
    return ::testing::AssertionSuccess();
}

class RecordingMidiPortFactory final : public MidiOutputPortFactory
{
public:
    explicit RecordingMidiPortFactory (juce::StringArray names = { "Port A", "Port B" }) : deviceNames (names) {}

    juce::StringArray listDeviceNames() override { return deviceNames; }

    std::unique_ptr<MidiOutputPort> openPort (int index) override
    {
        if (! juce::isPositiveAndBelow (index, deviceNames.size()))
            return nullptr;
        return std::make_unique<Port> (devices, index);
    }

    std::vector<SentToDevice> sent() const { return devices->sent(); }

    // Shared with the devices; keep a copy to read it after the factory is gone.
    const std::shared_ptr<RecordedDevices> devices = std::make_shared<RecordedDevices>();
    std::atomic<int>& openPorts = devices->openPorts;
    std::atomic<int>& sendsToDeadPort = devices->sendsToDeadPort;
    std::atomic<int>& totalSends = devices->totalSends;

private:
    class Port final : public MidiOutputPort
    {
    public:
        Port (std::shared_ptr<RecordedDevices> r, int i) : keepAlive (std::move (r)), recorded (*keepAlive), index (i)
        {
            ++recorded.openPorts;
        }

        ~Port() override
        {
            alive = 0;
            --recorded.openPorts;
        }

        void sendMessageNow (const juce::MidiMessage& message) override
        {
            if (alive != liveMark)
                ++recorded.sendsToDeadPort;
            ++recorded.totalSends;
            recorded.record (index, message);
        }

    private:
        static constexpr int liveMark = 0x5eed;
        std::shared_ptr<RecordedDevices> keepAlive;
        RecordedDevices& recorded; // still readable by a send to a deleted port, which the factory outlives
        int index;
        volatile int alive = liveMark;
    };

    juce::StringArray deviceNames;
};
