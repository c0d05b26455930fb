#pragma once
#include "BlockConverter.h"

#include <vector>

// A converter's message together with the index of the block that produced it.
struct BlockRecord
{
    long blockIndex = 0;
    BlockEvent event;
};

// A note as the evaluation reports it.
struct EvalNote
{
    double onsetSeconds = 0.0;
    double offsetSeconds = 0.0;
    int pitch = 0;
    int velocity = 0;
};

// Turns a record stream into notes the way a listener hears it: a note starts at the start of the block
// of its note-on and ends at the start of the block of the next note-off, which releases every note that
// sounds (as the MIDI stage does). A note-on released in its own block produces no note. Notes still
// sounding at the end end with the audio (totalSamples). Note-on with velocity 0 counts as a note-off;
// pitch bends and other messages are ignored.
std::vector<EvalNote> pairNotes(const std::vector<BlockRecord>& records, int blockSize, int sampleRate,
                                long totalSamples);
