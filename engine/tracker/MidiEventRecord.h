#pragma once
#include <cstdint>

// One MIDI message written by the tracker. The tracker writes three-byte channel-1 messages only:
// note-on (0x90), note-off (0x80) and pitch bend (0xE0).
struct MidiEventRecord
{
    std::uint16_t byteCount = 0;
    std::uint8_t status = 0;
    std::uint8_t data1 = 0;
    std::uint8_t data2 = 0;
};
