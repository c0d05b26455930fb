#pragma once
// Parses the program's own XML files (settings documents, the known-plug-in list) with JUCE's parser,
// refusing text that would send that parser astray. Pure function, any thread.
#include <juce_core/juce_core.h>
#include <memory>

namespace SafeXml
{
// The document's root element, or null when the text holds none or is refused.
//
// JUCE's parser loops forever on a processing instruction followed by text inside an element
// ("<a><?x?>b</a>"), can expand entities declared in a document type without end, parses an unknown
// entity that starts with "<" as markup and reads past its end, and steps past the end of the text
// after a character reference that ends it. Files of ours have processing instructions only before
// everything else (the XML declaration), never a document type, and only the five predefined entities
// and complete character references, so text with anything else of those kinds is refused.
std::unique_ptr<juce::XmlElement> parse (const juce::String& text);
} // namespace SafeXml
