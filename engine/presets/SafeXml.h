#pragma once
// Parses the program's own XML files (settings documents, the known-plug-in list) with JUCE's parser,
// refusing text that would keep that parser busy for good. Pure function, any thread.
#include <juce_core/juce_core.h>
#include <memory>

namespace SafeXml
{
// The document's root element, or null when the text holds none or is refused. JUCE's parser loops
// forever on a processing instruction followed by text inside an element ("<a><?x?>b</a>"), and its
// expansion of entities declared in a document type can run without end. Files of ours have processing
// instructions only before everything else (the XML declaration) and never a document type, so text
// with either elsewhere is refused. The parser also never reads past the end of the text (it would, after
// a character reference at the very end).
std::unique_ptr<juce::XmlElement> parse (const juce::String& text);
} // namespace SafeXml
