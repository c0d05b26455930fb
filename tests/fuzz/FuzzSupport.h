#pragma once
// What the fuzz targets share: the process's temporary home folder and writing the files they read.
#include <juce_core/juce_core.h>

namespace tovra_fuzz
{
// Points HOME at a temporary folder for the rest of the process (made on the first call, deleted at a
// normal exit), so no target touches the real user's files. Returns the folder.
const juce::File& temporaryHome();

// Makes `file` hold exactly these bytes (an empty file for none), creating its folder.
void writeFile (const juce::File& file, const uint8_t* data, size_t size);
} // namespace tovra_fuzz
