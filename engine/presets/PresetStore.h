#pragma once
// Saving and loading the parameter set as preset files, and comparing it with the loaded preset.
// Message thread only (the parameters' values may be read by the audio thread meanwhile).
//
// The settings document is an XML element "TOVRA_SETTINGS" with one attribute per parameter ID, each
// holding the parameter's normalised value. Where several parameters share an ID, the attribute of
// that ID holds the last one's value (as files have always done) and each earlier one also gets an
// attribute of its own, "<id>AtIndex<index>", so every parameter comes back after a save and a load.
// Files without those extra attributes load as they always did: every parameter of that ID takes the
// shared attribute.
#include <juce_audio_processors/juce_audio_processors.h>
#include <memory>

namespace PresetStore
{
inline const char* const documentTag = "TOVRA_SETTINGS";

// Attribute that holds parameter `index` (its ID, or its own name when a later parameter shares the ID).
juce::String attributeNameFor (const juce::AudioProcessor& processor, int index);

// The document for the parameters' current values.
std::unique_ptr<juce::XmlElement> makeSettingsDocument (const juce::AudioProcessor& processor);

// The document's text as stored: XML header, CR LF line ends, and before an attribute a new line
// indented by the tag's length plus one whenever the attributes on the line take more than 60 characters.
juce::String settingsDocumentText (const juce::XmlElement& document);

// The number text of a normalised value: up to 20 significant digits, no trailing zeros.
juce::String formatValue (double value);

// Parses a descrambled text; null when it holds no well-formed element.
std::unique_ptr<juce::XmlElement> parseSettingsText (const juce::String& text);

// Sets every parameter from `document`, notifying the host of each inside a change gesture of its own;
// parameters without an attribute get their own value again. Does nothing unless the root tag is
// TOVRA_SETTINGS (any letter case).
void loadParameters (juce::AudioProcessor& processor, const juce::XmlElement& document);

// True when some parameter differs from the value the document holds for it. With no document there
// is nothing the parameters could match: true.
bool parametersDiffer (const juce::AudioProcessor& processor, const juce::XmlElement* document);

// Writes the current values as preset `name`. On success `settingsXml` becomes the written document;
// on failure (refused name, unwritable folder or disk, something other than a regular file at the path)
// nothing changes: no file, no document.
bool writeSettings (const juce::AudioProcessor& processor, const juce::String& name,
                    std::unique_ptr<juce::XmlElement>& settingsXml);

enum class ReadOutcome
{
    loaded,        // a settings document was read and the parameters set from it
    written,       // there was nothing at its path: the current values were saved as that preset
    notAPreset,    // the file is unreadable (also: no regular file, too big), too short, not XML or another
                   // document: parameters unchanged, and the file is left as it is
    refused        // the name is not acceptable or the folder cannot be written: nothing happened
};

// Loads preset `name` into the parameters; when its file is missing, saves the current values under
// that name instead. `settingsXml` becomes what was read (null when the file held no document).
ReadOutcome readSettings (juce::AudioProcessor& processor, const juce::String& name,
                          std::unique_ptr<juce::XmlElement>& settingsXml);
} // namespace PresetStore
