#include "PresetScrambler.h"

namespace PresetScrambler
{
const uint8_t key[6] = { 0x4B, 0x9D, 0x2E, 0x71, 0xC6, 0x38 };

std::vector<uint32_t> scrambleSettingsText (const juce::String& text)
{
    std::vector<uint32_t> values;
    values.reserve ((size_t) text.length());
    size_t i = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++i)
        values.push_back ((uint32_t) p.getAndAdvance() ^ key[i % 6]);
    return values;
}

void descrambleSettingsText (const std::vector<uint32_t>& values, juce::String& text)
{
    std::string bytes;
    bytes.reserve (values.size());
    for (size_t i = 0; i < values.size(); ++i)
    {
        const auto b = (uint8_t) ((values[i] & 0xFFu) ^ key[i % 6]);
        if (b != 0)
            bytes.push_back ((char) b);
    }
    // A damaged file need not hold valid UTF-8, and JUCE's string functions read past the end of invalid
    // UTF-8: such bytes are read as Windows-1252 instead, as JUCE reads any text file.
    text += juce::String::createStringFromData (bytes.data(), (int) bytes.size());
}

juce::MemoryBlock recordsFromValues (const std::vector<uint32_t>& values)
{
    juce::MemoryOutputStream out (values.size() * 8);
    for (auto v : values)
        out.writeInt64 ((juce::int64) v); // writeInt64 is little-endian
    return out.getMemoryBlock();
}

std::vector<uint32_t> valuesFromRecords (const void* data, size_t numBytes)
{
    std::vector<uint32_t> values;
    values.reserve (numBytes / 8);
    const auto* bytes = static_cast<const uint8_t*> (data);
    for (size_t r = 0; r + 8 <= numBytes; r += 8)
        values.push_back ((uint32_t) juce::ByteOrder::littleEndianInt (bytes + r));
    return values;
}
} // namespace PresetScrambler
