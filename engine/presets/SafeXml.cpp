#include "SafeXml.h"

#include <cctype>
#include <string>

namespace SafeXml
{
namespace
{
// True when every processing instruction of the text comes before everything else.
bool instructionsOnlyAtTheStart (const juce::String& text)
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
            return false;
        rest += end + 2;
    }
    return rest.indexOf (instructionStart) < 0;
}

// Length of the reference that starts at `p` (just after its '&'): a predefined entity or a complete
// character reference of at most 8 digits, with its ';'. 0 when it is neither.
size_t referenceLength (const std::string& s, size_t p)
{
    for (const char* name : { "amp;", "lt;", "gt;", "quot;", "apos;" })
    {
        const auto length = std::char_traits<char>::length (name);
        if (s.size() - p >= length && juce::String (s.substr (p, length)).equalsIgnoreCase (name))
            return length;
    }

    if (p >= s.size() || s[p] != '#')
        return 0;
    const bool hex = p + 1 < s.size() && (s[p + 1] == 'x' || s[p + 1] == 'X');
    size_t q = p + (hex ? 2 : 1);
    const size_t digitsStart = q;
    while (q < s.size() && (hex ? std::isxdigit ((unsigned char) s[q]) : std::isdigit ((unsigned char) s[q])))
        ++q;
    const size_t digits = q - digitsStart;
    if (digits == 0 || digits > 8 || q >= s.size() || s[q] != ';')
        return 0;
    return q + 1 - p;
}

bool onlyKnownReferences (const juce::String& text)
{
    const auto s = text.toStdString();
    for (size_t p = s.find ('&'); p != std::string::npos; p = s.find ('&', p + 1))
        if (referenceLength (s, p + 1) == 0)
            return false;
    return true;
}
} // namespace

std::unique_ptr<juce::XmlElement> parse (const juce::String& text)
{
    if (! instructionsOnlyAtTheStart (text) || text.containsIgnoreCase ("<!DOCTYPE") || ! onlyKnownReferences (text))
        return nullptr;

    juce::XmlDocument parser (text);
    return parser.getDocumentElement();
}
} // namespace SafeXml
