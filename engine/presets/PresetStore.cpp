#include "PresetStore.h"

#include "PresetFiles.h"
#include "PresetScrambler.h"
#include "RegularFiles.h"
#include "SafeXml.h"

#include <charconv>
#include <cmath>

namespace PresetStore
{
namespace
{
juce::String idOf (const juce::AudioProcessorParameter* p)
{
    if (auto* withId = dynamic_cast<const juce::AudioProcessorParameterWithID*> (p))
        return withId->paramID;
    return {};
}

bool laterParameterSharesId (const juce::AudioProcessor& processor, int index)
{
    const auto& params = processor.getParameters();
    const auto id = idOf (params[index]);
    for (int j = index + 1; j < params.size(); ++j)
        if (idOf (params[j]) == id)
            return true;
    return false;
}

juce::String escapedAttributeValue (const juce::String& value)
{
    return value.replace ("&", "&amp;").replace ("<", "&lt;").replace (">", "&gt;").replace ("\"", "&quot;");
}

// The leading number of `text`, 0 when there is none. Independent of the C locale (a host may have set
// one with a decimal comma), and exact: the text of a written value reads back to the same double.
double parseLeadingNumber (const juce::String& text)
{
    const auto utf8 = text.trimStart().toStdString();
    const char* begin = utf8.data();
    const char* end = begin + utf8.size();
    if (begin != end && *begin == '+')
        ++begin;

    double value = 0.0;
    if (std::from_chars (begin, end, value, std::chars_format::general).ec != std::errc())
        return 0.0;
    return value;
}

// The value the document holds for parameter `index`: its own attribute, else the shared one.
bool storedValue (const juce::AudioProcessor& processor, const juce::XmlElement& document, int index, double& value)
{
    const auto own = attributeNameFor (processor, index);
    const auto shared = idOf (processor.getParameters()[index]);
    for (const auto& name : { own, shared })
    {
        if (document.hasAttribute (name))
        {
            value = parseLeadingNumber (document.getStringAttribute (name));
            return true;
        }
    }
    return false;
}

// A stored number as a parameter value: anything that is no finite number in 0 to 1 is brought there.
float sanitised (double v)
{
    if (! std::isfinite (v))
        return 0.0f;
    return (float) juce::jlimit (0.0, 1.0, v);
}
} // namespace

juce::String attributeNameFor (const juce::AudioProcessor& processor, int index)
{
    const auto id = idOf (processor.getParameters()[index]);
    if (id.isNotEmpty() && laterParameterSharesId (processor, index))
        return id + "AtIndex" + juce::String (index);
    return id;
}

juce::String formatValue (double value)
{
    // Like printf's %.20g, but independent of the C locale.
    char text[64];
    const auto result = std::to_chars (text, text + sizeof (text), value, std::chars_format::general, 20);
    return juce::String (text, (size_t) (result.ptr - text));
}

std::unique_ptr<juce::XmlElement> makeSettingsDocument (const juce::AudioProcessor& processor)
{
    auto document = std::make_unique<juce::XmlElement> (documentTag);
    const auto& params = processor.getParameters();

    // First every ID in index order, a repeated ID overwriting its value in place; then the own
    // attributes of the parameters whose ID is shared with a later one.
    for (auto* p : params)
        if (const auto id = idOf (p); id.isNotEmpty())
            document->setAttribute (id, formatValue ((double) p->getValue()));

    for (int i = 0; i < params.size(); ++i)
        if (const auto name = attributeNameFor (processor, i); name != idOf (params[i]))
            document->setAttribute (name, formatValue ((double) params[i]->getValue()));

    return document;
}

juce::String settingsDocumentText (const juce::XmlElement& document)
{
    // Written out here by the format's own rules, so the stored bytes do not depend on the XML writer of
    // whichever JUCE version builds the program. A wrapped line starts with the indent and then the
    // attribute's own leading space.
    const juce::String newLine = "\r\n";
    constexpr int lineWrapLength = 60;

    juce::String text;
    text << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" << newLine << newLine;
    text << "<" << document.getTagName();

    const auto indent = juce::String::repeatedString (" ", document.getTagName().length() + 1);
    int lineLength = 0;
    for (int i = 0; i < document.getNumAttributes(); ++i)
    {
        if (lineLength > lineWrapLength)
        {
            text << newLine << indent;
            lineLength = 0;
        }

        juce::String attribute;
        attribute << " " << document.getAttributeName (i) << "=\"" << escapedAttributeValue (document.getAttributeValue (i)) << "\"";
        text << attribute;
        lineLength += attribute.length();
    }

    text << "/>" << newLine;
    return text;
}

std::unique_ptr<juce::XmlElement> parseSettingsText (const juce::String& text)
{
    return SafeXml::parse (text);
}

void loadParameters (juce::AudioProcessor& processor, const juce::XmlElement& document)
{
    if (! document.hasTagName (documentTag))
        return;

    const auto& params = processor.getParameters();
    for (int i = 0; i < params.size(); ++i)
    {
        if (idOf (params[i]).isEmpty())
            continue;

        double stored = 0.0;
        const float value = storedValue (processor, document, i, stored) ? sanitised (stored) : params[i]->getValue();

        // Each value is a gesture of its own, as an edit in the editor is, so a host recording in touch
        // or latch mode takes the loaded preset like any other change.
        params[i]->beginChangeGesture();
        params[i]->setValueNotifyingHost (value);
        params[i]->endChangeGesture();
    }
}

bool parametersDiffer (const juce::AudioProcessor& processor, const juce::XmlElement* document)
{
    if (document == nullptr)
        return true;

    const auto& params = processor.getParameters();
    for (int i = 0; i < params.size(); ++i)
    {
        if (idOf (params[i]).isEmpty())
            continue;

        double stored = 0.0;
        if (! storedValue (processor, *document, i, stored))
            continue; // a missing attribute counts as equal

        if (! ((float) stored == params[i]->getValue()))
            return true;
    }
    return false;
}

bool writeSettings (const juce::AudioProcessor& processor, const juce::String& name,
                    std::unique_ptr<juce::XmlElement>& settingsXml)
{
    const auto file = PresetFiles::presetFileFor (name);
    if (file == juce::File())
        return false;

    auto document = makeSettingsDocument (processor);
    const auto records = PresetScrambler::recordsFromValues (
        PresetScrambler::scrambleSettingsText (settingsDocumentText (*document)));

    if (! RegularFiles::replace (file, records))
        return false;

    settingsXml = std::move (document);
    return true;
}

ReadOutcome readSettings (juce::AudioProcessor& processor, const juce::String& name,
                          std::unique_ptr<juce::XmlElement>& settingsXml)
{
    const auto file = PresetFiles::presetFileFor (name);
    if (file == juce::File())
        return ReadOutcome::refused;

    if (RegularFiles::kindOf (file) == RegularFiles::Kind::nothing)
        return writeSettings (processor, name, settingsXml) ? ReadOutcome::written : ReadOutcome::refused;

    // An unreadable file reads like an empty one: no document. That includes anything at the path that is
    // no regular file (a FIFO, a folder, a link to nothing), which is not missing either, so it is not
    // written over.
    juce::MemoryBlock bytes;
    RegularFiles::read (file, PresetFiles::maxPresetFileBytes, bytes);

    juce::String text;
    PresetScrambler::descrambleSettingsText (PresetScrambler::valuesFromRecords (bytes.getData(), bytes.getSize()), text);

    settingsXml = parseSettingsText (text);
    if (settingsXml == nullptr || ! settingsXml->hasTagName (documentTag))
        return ReadOutcome::notAPreset;

    loadParameters (processor, *settingsXml);
    return ReadOutcome::loaded;
}
} // namespace PresetStore
