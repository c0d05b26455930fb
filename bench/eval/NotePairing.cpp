/*
 * Pairs note-ons with note-offs by keeping a list of sounding notes. Each note-on joins the list,
 * and each note-off closes every listed note at the start of its block. Notes still sounding
 * afterwards end with the audio.
 */
#include "NotePairing.h"

namespace
{
struct SoundingNote
{
    long onsetBlock;
    int pitch;
    int velocity;
};
}  // namespace

std::vector<EvalNote> pairNotes(const std::vector<BlockRecord>& records, int blockSize, int sampleRate,
                                long totalSamples)
{
    // For example, 128 samples at 44100 Hz give about 2.9 ms per block, so block 10 starts at
    // about 29 ms.
    const double secondsPerBlock = static_cast<double>(blockSize) / sampleRate;
    std::vector<EvalNote> notes;
    std::vector<SoundingNote> sounding;

    auto releaseAll = [&](long blockIndex, double offsetSeconds) {
        for (const auto& note : sounding)
            if (note.onsetBlock != blockIndex)
                notes.push_back({ note.onsetBlock * secondsPerBlock, offsetSeconds, note.pitch, note.velocity });
        sounding.clear();
    };

    for (const auto& record : records)
    {
        const int type = record.event.status & 0xF0;
        // The status is masked to its type, so notes on every MIDI channel count.
        const bool noteOn = type == 0x90 && record.event.data2 > 0;
        const bool noteOff = type == 0x80 || (type == 0x90 && record.event.data2 == 0);
        if (noteOn)
            sounding.push_back({ record.blockIndex, record.event.data1, record.event.data2 });
        else if (noteOff)
            releaseAll(record.blockIndex, record.blockIndex * secondsPerBlock);
    }
    // Whatever still sounds ends with the audio; a note-on in the very last block still counts.
    const double endSeconds = static_cast<double>(totalSamples) / sampleRate;
    for (const auto& note : sounding)
        if (note.onsetBlock * secondsPerBlock < endSeconds)
            notes.push_back({ note.onsetBlock * secondsPerBlock, endSeconds, note.pitch, note.velocity });
    return notes;
}
