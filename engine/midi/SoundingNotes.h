#pragma once
// The notes sounding on one MIDI output device: for each channel and note number, how many note-ons went
// out without their note-off yet, so that each can be ended on the channel it was sent on. Fixed size, so
// the audio thread keeps it without allocating.
//
// Threads: none of its own; its owner guards it (see MIDI_Backend).
#include <algorithm>
#include <cstdint>

class SoundingNotes
{
public:
    // channel 1 to 16, note 0 to 127.
    void noteOn (int channel, int note) noexcept
    {
        const int c = index (channel);
        auto& count = counts[c][note & 127];
        if (count < UINT16_MAX)
        {
            ++count;
            ++onChannel[c];
            ++total;
        }
    }

    // Counts one note-off; false when that note was not sounding on that channel.
    bool noteOff (int channel, int note) noexcept
    {
        const int c = index (channel);
        auto& count = counts[c][note & 127];
        if (count == 0)
            return false;
        --count;
        --onChannel[c];
        --total;
        return true;
    }

    bool isEmpty() const noexcept { return total == 0; }

    // Calls sendNoteOff (channel, note) once for every note-on still sounding, except on channel
    // `channelToKeep` (0 keeps none), channel by channel and note by note, and forgets them. Channels
    // with nothing sounding are passed over: the audio thread calls this every block.
    template <typename SendNoteOff>
    void release (SendNoteOff&& sendNoteOff, int channelToKeep = 0)
    {
        for (int channel = 1; channel <= 16 && total > 0; ++channel)
        {
            auto& left = onChannel[channel - 1];
            if (channel == channelToKeep || left == 0)
                continue;
            for (int note = 0; note < 128 && left > 0; ++note)
                for (auto& count = counts[channel - 1][note]; count > 0; --count, --left, --total)
                    sendNoteOff (channel, note);
        }
    }

private:
    static int index (int channel) noexcept { return std::clamp (channel, 1, 16) - 1; }

    std::uint16_t counts[16][128] = {};
    int onChannel[16] = {};   // sum of each channel's counts
    int total = 0;
};
