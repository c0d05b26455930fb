/*
 * Records the MIDI sent through the ports it opens. Each Port holds a reference to its factory, so
 * the factory must outlive its ports. A Port counts itself in openPorts from construction to
 * destruction. Each send adds the message and the port's device index to a shared log under the
 * factory's mutex. sent() copies that log under the same lock, so a test can read it while ports
 * are still sending.
 */
#pragma once
// A MIDI output factory for tests: its devices record what is sent to them.
#include "MidiOutputPort.h"

#include <atomic>
#include <mutex>
#include <vector>

struct SentToDevice
{
    int deviceIndex;
    juce::MidiMessage message;
};

class RecordingMidiPortFactory final : public MidiOutputPortFactory
{
public:
    explicit RecordingMidiPortFactory (juce::StringArray names = { "Port A", "Port B" }) : deviceNames (names) {}

    juce::StringArray listDeviceNames() override { return deviceNames; }

    std::unique_ptr<MidiOutputPort> openPort (int index) override
    {
        // An index outside 0 to size−1 opens nothing; with the two default names, index 2 gives
        // nullptr.
        if (! juce::isPositiveAndBelow (index, deviceNames.size()))
            return nullptr;
        return std::make_unique<Port> (*this, index);
    }

    std::vector<SentToDevice> sent() const
    {
        std::lock_guard<std::mutex> lock (mutex);
        return log;
    }

    std::atomic<int> openPorts { 0 };
    std::atomic<int> sendsToDeadPort { 0 };
    std::atomic<int> totalSends { 0 };

private:
    class Port final : public MidiOutputPort
    {
    public:
        Port (RecordingMidiPortFactory& o, int i) : owner (o), index (i) { ++owner.openPorts; }
        ~Port() override
        {
            alive = 0;
            --owner.openPorts;
        }

        void sendMessageNow (const juce::MidiMessage& message) override
        {
            if (alive != liveMark)
                ++owner.sendsToDeadPort;
            ++owner.totalSends;
            std::lock_guard<std::mutex> lock (owner.mutex);
            // The log stops growing at 100000 entries, while totalSends keeps counting, so the two
            // can then differ.
            if (owner.log.size() < 100000)
                owner.log.push_back ({ index, message });
        }

    private:
        static constexpr int liveMark = 0x5eed;
        RecordingMidiPortFactory& owner;
        int index;
        volatile int alive = liveMark;
    };

    juce::StringArray deviceNames;
    mutable std::mutex mutex;
    std::vector<SentToDevice> log;
};
