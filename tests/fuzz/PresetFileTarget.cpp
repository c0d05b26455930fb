// The preset reader on any file: it loads what is a settings document and refuses the rest, every value
// it sets is a valid parameter value, and a preset saved afterwards reads back to the same values.
#include "FuzzBytes.h"
#include "FuzzSupport.h"
#include "FuzzTargets.h"
#include "ParameterHost.h"
#include "PresetFiles.h"
#include "PresetScrambler.h"
#include "PresetStore.h"

#include <cmath>

namespace tovra_fuzz
{
namespace
{
const char* const presetName = "Fuzzed";

// The file the program would write for `text`: each byte XOR its key byte, as one 8-byte record.
juce::MemoryBlock scrambledFile (const uint8_t* text, size_t size)
{
    juce::MemoryBlock bytes (size * 8, true);
    auto* out = static_cast<uint8_t*> (bytes.getData());
    for (size_t i = 0; i < size; ++i)
        out[i * 8] = text[i] ^ PresetScrambler::key[i % 6];
    return bytes;
}
} // namespace

void presetFile (const uint8_t* data, size_t size)
{
    temporaryHome();
    FuzzBytes bytes (data, size);
    const bool isDocument = (bytes.byte() & 1) != 0;
    size_t restSize = 0;
    const auto* rest = bytes.rest (restSize);

    const auto file = PresetFiles::presetFileFor (presetName);
    const auto content = isDocument ? scrambledFile (rest, restSize) : juce::MemoryBlock (rest, restSize);
    writeFile (file, static_cast<const uint8_t*> (content.getData()), content.getSize());

    ParameterHost host;
    std::unique_ptr<juce::XmlElement> settingsXml;
    const auto outcome = PresetStore::readSettings (host, presetName, settingsXml);
    check (outcome == PresetStore::ReadOutcome::loaded || outcome == PresetStore::ReadOutcome::notAPreset,
           "an existing preset file was neither loaded nor refused");
    check (file.getSize() == (juce::int64) content.getSize(), "reading changed the preset file");

    const auto loaded = host.normalisedValues();
    for (auto v : loaded)
        check (std::isfinite (v) && v >= 0.0f && v <= 1.0f, "a parameter holds no valid normalised value");

    // Saving what was loaded and loading it again changes nothing.
    check (PresetStore::writeSettings (host, presetName, settingsXml), "the preset could not be saved");
    check (! PresetStore::parametersDiffer (host, settingsXml.get()), "the saved document differs from the parameters");
    ParameterHost reloaded;
    check (PresetStore::readSettings (reloaded, presetName, settingsXml) == PresetStore::ReadOutcome::loaded,
           "a saved preset did not load");
    check (reloaded.normalisedValues() == loaded, "a saved preset loaded other values");
}
} // namespace tovra_fuzz
