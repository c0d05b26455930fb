#pragma once
// The preset file's scrambling: each character of the document text, XORed with a fixed 6-byte key
// (cycling by character position), stored as one little-endian 64-bit record. Pure functions, any thread.
#include <juce_core/juce_core.h>
#include <cstdint>
#include <vector>

namespace PresetScrambler
{
// One value per code point of `text`: the code point XOR key byte (position modulo 6).
std::vector<uint32_t> scrambleSettingsText (const juce::String& text);

// Appends to `text` the characters that `values` yield: the low byte of each value XOR its key byte,
// taken as one byte of UTF-8 (bytes that are no valid UTF-8 all count as Windows-1252 text). A zero byte
// yields nothing (the key position still advances).
void descrambleSettingsText (const std::vector<uint32_t>& values, juce::String& text);

// The file's bytes for the given values: 8 bytes per value, little-endian, upper half zero.
juce::MemoryBlock recordsFromValues (const std::vector<uint32_t>& values);

// The low 32 bits of each complete 8-byte record; trailing bytes that make no full record are ignored.
std::vector<uint32_t> valuesFromRecords (const void* data, size_t numBytes);

extern const uint8_t key[6];
} // namespace PresetScrambler
