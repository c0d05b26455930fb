#include "SafeXml.h"

namespace SafeXml
{
std::unique_ptr<juce::XmlElement> parse (const juce::String& text)
{
    const juce::CharPointer_ASCII instructionStart ("<?"), instructionEnd ("?>");

    auto rest = text.getCharPointer();
    for (;;)
    {
        rest.incrementToEndOfWhitespace();
        if (rest.compareUpTo (instructionStart, 2) != 0)
            break;
        const int end = rest.indexOf (instructionEnd);
        if (end < 0)
            return nullptr;
        rest += end + 2;
    }

    if (rest.indexOf (instructionStart) >= 0 || text.containsIgnoreCase ("<!DOCTYPE"))
        return nullptr;

    // JUCE's parser steps one character past a character reference that the text ends in ("<a>&#x"),
    // which would read past the end of the string: white space after the document keeps it inside.
    juce::XmlDocument parser (text + "    ");
    return parser.getDocumentElement();
}
} // namespace SafeXml
