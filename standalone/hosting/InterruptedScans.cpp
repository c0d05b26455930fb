#include "InterruptedScans.h"
#include "ExternalSynthFiles.h"
#include "RegularFiles.h"

namespace InterruptedScans
{
namespace
{
juce::MemoryBlock asUtf8Lines (const juce::StringArray& lines)
{
    juce::MemoryOutputStream out;
    out.writeText (lines.joinIntoString ("\n"), false, false, "\n");
    return out.getMemoryBlock();
}

// As JUCE's scanner writes the pedal file itself (UTF-16 with its byte-order mark, CR LF), so that every
// reader of it, earlier versions included, reads it the same.
juce::MemoryBlock asPedalText (const juce::StringArray& lines)
{
    juce::MemoryOutputStream out;
    out.writeText (lines.joinIntoString ("\n"), true, true, "\r\n");
    return out.getMemoryBlock();
}
} // namespace

juce::StringArray linesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    // The pedal file's bound fits the record too: both name a few plug-in files.
    if (! RegularFiles::read (file, ExternalSynthFiles::maxDeadMansPedalBytes, bytes))
        return {};

    auto lines = juce::StringArray::fromLines (juce::String::createStringFromData (bytes.getData(), (int) bytes.getSize()));
    lines.removeEmptyStrings();
    return lines;
}

juce::StringArray retryInterrupted()
{
    const auto recordFile = ExternalSynthFiles::interruptedScansFile();
    const auto noted = linesOf (recordFile);
    if (noted.isEmpty())
        return {};

    juce::StringArray retried;
    const auto pedalFile = ExternalSynthFiles::deadMansPedalForScanner();   // none: the scan keeps no record

    if (pedalFile != juce::File())
    {
        auto pedal = linesOf (pedalFile);
        for (const auto& file : noted)
            if (pedal.contains (file))
                retried.add (file);

        for (const auto& file : retried)
            pedal.removeString (file);

        // The pedal first: should the program end between the two writes, a record entry that the pedal
        // no longer names is merely dropped next time, and the plug-in is scanned as any other.
        if (! retried.isEmpty() && ! RegularFiles::replace (pedalFile, asPedalText (pedal)))
            retried.clear();
    }

    RegularFiles::replace (recordFile, asUtf8Lines ({}));
    return retried;
}

void noteInterrupted (const juce::String& fileOrIdentifier)
{
    const auto recordFile = ExternalSynthFiles::interruptedScansFile();
    auto noted = linesOf (recordFile);
    noted.addIfNotAlreadyThere (fileOrIdentifier);
    RegularFiles::replace (recordFile, asUtf8Lines (noted));
}
} // namespace InterruptedScans
