#pragma once
// Follows the MIDI that a processor writes, block after block: which notes sound, every note-on with its
// time, and every message that is not one the converter may send (a note-on, note-off or pitch bend with
// 7-bit data bytes, placed inside its block). One thread at a time.
#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <string>
#include <vector>

namespace tovra_test
{
class MidiNoteLedger
{
public:
    struct NoteOn
    {
        long long sample; // block start, counted from the first block
        int note;
    };

    // Takes one block's MIDI; numSamples is the block's length.
    void add (const juce::MidiBuffer& midi, int numSamples)
    {
        for (const auto metadata : midi)
        {
            const auto& m = metadata.getMessage();
            if (metadata.samplePosition < 0 || metadata.samplePosition >= juce::jmax (1, numSamples))
                problem ("event at " + std::to_string (metadata.samplePosition) + " in a block of " + std::to_string (numSamples));

            const auto* bytes = m.getRawData();
            if (m.getRawDataSize() != 3 || (bytes[1] & 0x80) != 0 || (bytes[2] & 0x80) != 0)
            {
                problem ("malformed message " + m.getDescription().toStdString());
                continue;
            }

            auto& count = sounding[(size_t) (m.getChannel() - 1)][(size_t) m.getNoteNumber()];
            if (m.isNoteOn())
            {
                ++count;
                ++noteOnCount;
                if (keepNoteOns)
                    noteOns.push_back ({ clock, m.getNoteNumber() });
            }
            else if (m.isNoteOff())
            {
                count = juce::jmax (0, count - 1);
                ++noteOffCount;
            }
            else if (! m.isPitchWheel())
            {
                problem ("unexpected message " + m.getDescription().toStdString());
            }
        }
        clock += numSamples;
    }

    // Notes that had a note-on and no note-off yet.
    int soundingNotes() const
    {
        int total = 0;
        for (const auto& channel : sounding)
            for (int count : channel)
                total += count;
        return total;
    }

    // True when a note-on of `note` came at or after `fromSample`.
    bool hasNoteOnSince (long long fromSample, int note) const
    {
        for (const auto& n : noteOns)
            if (n.sample >= fromSample && n.note == note)
                return true;
        return false;
    }

    long long now() const { return clock; }

    bool keepNoteOns = true; // off for runs so long that the list would grow without bound
    std::vector<NoteOn> noteOns;
    std::vector<std::string> problems; // the first few invalid messages
    long long noteOnCount = 0, noteOffCount = 0;

private:
    void problem (const std::string& what)
    {
        if (problems.size() < 8)
            problems.push_back (what);
    }

    std::array<std::array<int, 128>, 16> sounding {};
    long long clock = 0;
};
} // namespace tovra_test
