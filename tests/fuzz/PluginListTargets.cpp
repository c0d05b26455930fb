// The standalone program's plug-in bookkeeping files on any content: the known-plug-in list is read
// (or dropped) without harm, the dead-plug-in file only marks plug-ins to skip, and whatever was read is
// written back so that it reads the same on the next start.
#include "ExternalSynthFiles.h"
#include "FuzzSupport.h"
#include "FuzzTargets.h"

namespace tovra_fuzz
{
namespace
{
// Every plug-in's full description and every skipped file, in a fixed order (JUCE reverses the order of
// the plug-ins each time a list is read, so only the content can be compared).
juce::StringArray content (const juce::KnownPluginList& list)
{
    juce::StringArray lines;
    for (const auto& type : list.getTypes())
        lines.add (type.createXml()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()));
    lines.sort (false);
    for (const auto& file : list.getBlacklistedFiles())
        lines.add ("skipped: " + file);
    return lines;
}

// The list as the program saves it after a scan, read back as the next start reads it.
void checkRoundTrip (const juce::KnownPluginList& list)
{
    ExternalSynthFiles::writeKnownPluginList (list);
    juce::KnownPluginList reread;
    ExternalSynthFiles::readKnownPluginList (reread);
    check (reread.getNumTypes() == list.getNumTypes(), "plug-ins were lost between saving and reading the list");
    check (reread.getBlacklistedFiles() == list.getBlacklistedFiles(), "skipped plug-ins were lost between saving and reading the list");
    check (content (reread) == content (list), "the list read back differs from the list saved");
}
} // namespace

void knownPluginList (const uint8_t* data, size_t size)
{
    temporaryHome();
    writeFile (ExternalSynthFiles::knownPluginListFile(), data, size);

    juce::KnownPluginList list;
    ExternalSynthFiles::readKnownPluginList (list);
    // The trees that a plug-in menu is built from, in every order the list offers.
    for (auto order : { juce::KnownPluginList::defaultOrder, juce::KnownPluginList::sortAlphabetically,
                        juce::KnownPluginList::sortByCategory, juce::KnownPluginList::sortByManufacturer,
                        juce::KnownPluginList::sortByFormat, juce::KnownPluginList::sortByFileSystemLocation,
                        juce::KnownPluginList::sortByInfoUpdateTime })
        juce::KnownPluginList::createTree (list.getTypes(), order);
    checkRoundTrip (list);
}

void deadPluginFile (const uint8_t* data, size_t size)
{
    const auto& home = temporaryHome();
    writeFile (ExternalSynthFiles::deadMansPedalFile(), data, size);

    // A scan as the program starts one, here of an empty folder: the scanner reads the file and marks the
    // plug-ins it names as skipped.
    const auto emptyFolder = home.getChildFile ("no-plugins");
    emptyFolder.createDirectory();
    juce::KnownPluginList list;
    juce::VST3PluginFormat format;
    juce::PluginDirectoryScanner scanner (list, format, juce::FileSearchPath (emptyFolder.getFullPathName()),
                                          true, ExternalSynthFiles::deadMansPedalFile(), false);
    juce::String name;
    while (scanner.scanNextFile (true, name)) {}

    checkRoundTrip (list);
}
} // namespace tovra_fuzz
