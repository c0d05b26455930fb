#pragma once
// Stand-in for the tracker's record header until engine/tracker is in the tree; same layout.
#include <cstdint>

struct MidiEventRecord
{
    uint16_t byteCount = 0; // MIDI bytes in the record; the tracker always writes 3
    uint8_t status = 0;     // 0x80, 0x90 or 0xE0 on channel 1
    uint8_t data1 = 0;
    uint8_t data2 = 0;
};
