// The preset file format, against files written by hand from the format's rules.
#include "ParameterHost.h"
#include "PresetFiles.h"
#include "PresetScrambler.h"
#include "PresetStore.h"
#include "TemporaryHome.h"

#include <gtest/gtest.h>

namespace
{
// Character i of the text is XORed with fileKey[i % 6], so the key repeats every six characters.
const uint8_t fileKey[6] = { 0x4B, 0x9D, 0x2E, 0x71, 0xC6, 0x38 };

// Scrambles by the rules, independently of the store's own code.
juce::MemoryBlock scrambledByHand (const std::string& text)
{
    juce::MemoryBlock bytes;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const uint32_t v = (uint8_t) text[i] ^ fileKey[i % 6];
        // Each character becomes an 8-byte record: the XORed value as a little-endian 32-bit word,
        // then four zero bytes. A 10-character text gives 80 bytes, and its character 7 uses
        // fileKey[1].
        const uint8_t record[8] = { (uint8_t) v, (uint8_t) (v >> 8), (uint8_t) (v >> 16), (uint8_t) (v >> 24), 0, 0, 0, 0 };
        bytes.append (record, 8);
    }
    return bytes;
}

// Normalised values that print exactly, by index.
const std::initializer_list<float> fixtureValues = {
    1, 0, 1, 0, 1, 0, 1, 0, 1, 1, 0, 0.25f, 0.5f, 0, 0.25f, 0.5f, 1, 0.5f, 1, 0.5f, 0.5f, 0.5f, 1, 0, 0.5f, 0.5f
};

// With fixtureValues, gain carries index 11 (0.25), and the parameter at index 1 has no attribute
// of its own here, so an old file loads both from gain.
const std::string oldStyleBody =
    "<TOVRA_SETTINGS confidence=\"1\" gain=\"0.25\" bends=\"1\" legato=\"0\" convFilter=\"1\"\r\n"
    "                channel1=\"0\" channel2=\"1\" guitar=\"0\" bass=\"1\" wet=\"1\" on=\"0\"\r\n"
    "                filter=\"0.5\" comp=\"0\" key=\"0.25\" mode=\"0.5\" port=\"1\" pitchBendRange=\"0.5\"\r\n"
    "                velocityLimit=\"1\" transpose=\"0.5\" synthSound=\"0.5\" chord0=\"0.5\"\r\n"
    "                chord1=\"1\" chord2=\"0\" chord3=\"0.5\" chord4=\"0.5\"";

const std::string header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n";
const std::string oldStyleText = header + oldStyleBody + "/>\r\n";
// Exactly what writeSettings must produce for fixtureValues: the old attributes in their fixed
// order, with the index-1 value appended last as gainAtIndex1.
const std::string currentText = header + oldStyleBody + " gainAtIndex1=\"0\"/>\r\n";

class PresetFormat : public ::testing::Test
{
protected:
    juce::File fileOf (const juce::String& name) { return home.presetFolder().getChildFile (name + ".tovra_kelm"); }

    // Creates the folder first so the write has somewhere to go. ASSERT_TRUE inside a helper ends
    // only the helper, not the calling test.
    void writeFile (const juce::String& name, const juce::MemoryBlock& bytes)
    {
        home.presetFolder().createDirectory();
        ASSERT_TRUE (fileOf (name).replaceWithData (bytes.getData(), bytes.getSize()));
    }

    tovra_test::TemporaryHome home;
    ParameterHost host;
    // Receives the document that writeSettings and readSettings keep; parametersDiffer compares
    // the host against it.
    std::unique_ptr<juce::XmlElement> settingsXml;
};
} // namespace

TEST_F (PresetFormat, SavedFileMatchesTheHandWrittenFixtureByteForByte)
{
    host.setAllNormalised (fixtureValues);
    ASSERT_TRUE (PresetStore::writeSettings (host, "Fixture", settingsXml));

    juce::MemoryBlock written;
    ASSERT_TRUE (fileOf ("Fixture").loadFileAsData (written));
    const auto expected = scrambledByHand (currentText);
    // Eight bytes per character, so a wrong length shows up here before the byte comparison.
    EXPECT_EQ (written.getSize(), currentText.size() * 8);
    EXPECT_TRUE (written == expected);

    // The same comparison as text, so a mismatch shows where it is.
    std::string text;
    // r / 8 is the record index, so the record at byte 16 is record 2 and is unscrambled with
    // fileKey[2].
    for (size_t r = 0; r + 8 <= written.getSize(); r += 8)
        text.push_back ((char) ((uint8_t) written[r] ^ fileKey[(r / 8) % 6]));
    EXPECT_EQ (text, currentText);
}

TEST_F (PresetFormat, OldStyleFileLoadsBothGainsFromTheSharedAttribute)
{
    writeFile ("Old", scrambledByHand (oldStyleText));
    ASSERT_EQ (PresetStore::readSettings (host, "Old", settingsXml), PresetStore::ReadOutcome::loaded);

    const auto values = host.normalisedValues();
    std::vector<float> expected (fixtureValues);
    // Index 1 is taken from what was read and checked on its own with a tolerance, because it
    // comes from the shared gain attribute rather than from an exact copy.
    expected[1] = values[1];
    EXPECT_EQ (values, expected);
    EXPECT_NEAR (values[1], 0.25f, 1e-6f);
    // The shared 0.25 lands in both gain parameters, seen here through their own scaled values.
    EXPECT_NEAR (host.params.gainParam->get(), 0.255f, 1e-6f);
    EXPECT_EQ (host.params.audioGainParam->get(), 25);
}

TEST_F (PresetFormat, SaveThenLoadRestoresEveryParameterAndReadsUnchanged)
{
    // A fixed seed keeps the random values, and thus any failure, reproducible.
    juce::Random random (42);
    for (auto* p : host.getParameters())
        p->setValueNotifyingHost (random.nextFloat());
    // The two gains get distinct values, so the round trip proves they are stored separately and
    // not through one shared attribute.
    host.params.gainParam->setValueNotifyingHost (0.123f);
    host.params.audioGainParam->setValueNotifyingHost (0.87f);
    const auto saved = host.normalisedValues();

    ASSERT_TRUE (PresetStore::writeSettings (host, "Round trip", settingsXml));
    EXPECT_FALSE (PresetStore::parametersDiffer (host, settingsXml.get()));

    for (auto* p : host.getParameters())
        p->setValueNotifyingHost (0.0f);
    // Zeroing every parameter must make the host differ from the saved document.
    EXPECT_TRUE (PresetStore::parametersDiffer (host, settingsXml.get()));

    ASSERT_EQ (PresetStore::readSettings (host, "Round trip", settingsXml), PresetStore::ReadOutcome::loaded);
    EXPECT_EQ (host.normalisedValues(), saved);
    EXPECT_FALSE (PresetStore::parametersDiffer (host, settingsXml.get()));

    // Every attribute's text reads back to exactly the double that was written.
    for (int i = 0; i < host.getParameters().size(); ++i)
        EXPECT_EQ (std::stod (settingsXml->getStringAttribute (PresetStore::attributeNameFor (host, i)).toStdString()),
                   (double) saved[(size_t) i]);

    // A single changed parameter after a load is enough for parametersDiffer to report a
    // difference.
    host.params.transposeParam->setValueNotifyingHost (0.0f);
    EXPECT_TRUE (PresetStore::parametersDiffer (host, settingsXml.get()));
}

TEST_F (PresetFormat, SavingOverAnExistingPresetReplacesItsContent)
{
    // A 100000-byte zero-filled file sits where the preset goes. After the save its size is
    // exactly eight bytes per character of the new text, so none of the old content survives.
    writeFile ("Mine", juce::MemoryBlock (100000, true));
    ASSERT_TRUE (PresetStore::writeSettings (host, "Mine", settingsXml));
    const auto text = PresetStore::settingsDocumentText (*settingsXml);
    EXPECT_EQ (fileOf ("Mine").getSize(), (juce::int64) text.length() * 8);
    // The single entry shows the save left no temporary file beside the preset.
    EXPECT_EQ (home.presetFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

TEST_F (PresetFormat, DescramblingEdgeCases)
{
    // Trailing bytes that make no full record are ignored.
    auto bytes = scrambledByHand (oldStyleText);
    // Three extra bytes cannot fill an 8-byte record.
    bytes.append ("\x01\x02\x03", 3);
    writeFile ("Trailing", bytes);
    EXPECT_EQ (PresetStore::readSettings (host, "Trailing", settingsXml), PresetStore::ReadOutcome::loaded);
    EXPECT_EQ (host.params.audioGainParam->get(), 25);

    // A record whose low byte equals its key byte yields nothing, and the key still moves on.
    std::vector<uint32_t> values = { uint32_t ('A' ^ fileKey[0]), fileKey[1], uint32_t ('B' ^ fileKey[2]), 0x100u | uint32_t ('C' ^ fileKey[3]) };
    // The text starts as "x" and survives, so descrambling appends to what is already there.
    juce::String text = "x";
    // Trace: record 0 gives 'A'; record 1 XORs with its key byte to zero and is dropped; record 2
    // still uses fileKey[2] and gives 'B'; record 3 has bit 8 set, yet only its low byte counts,
    // giving 'C'.
    PresetScrambler::descrambleSettingsText (values, text);
    EXPECT_EQ (text, "xABC");

    // Bytes of a damaged file that are no valid UTF-8 (a lead byte without its continuation bytes at the
    // end) still give a valid string, whose end every string function finds.
    std::vector<uint32_t> broken;
    // 0xE9 is followed by 'a' rather than a continuation byte, and 0xF0 ends the text with none at
    // all.
    for (const uint8_t b : { uint8_t ('<'), uint8_t (0xE9), uint8_t ('a'), uint8_t (0xF0) })
        broken.push_back (b ^ fileKey[broken.size() % 6]);
    juce::String brokenText;
    PresetScrambler::descrambleSettingsText (broken, brokenText);
    EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (brokenText.toRawUTF8(), (int) brokenText.getNumBytesAsUTF8()));
    // Each of the four bytes becomes one character.
    EXPECT_EQ (brokenText.length(), 4);
}

TEST_F (PresetFormat, DocumentVariants)
{
    struct Case
    {
        const char* name;
        std::string body;
        // Going by the cases, the key's stored number is its normalised value times 100: 0.07
        // reads as 7, and 7 is clamped to 1, which reads as 100.
        int expectedKey;       // key parameter after loading (2 is its default)
        bool expectedLoaded;
    };
    const Case cases[] = {
        { "lower-case tag", "<tovra_settings key=\"0.07\"/>", 7, true },
        { "missing attributes keep values", "<TOVRA_SETTINGS comp=\"1\"/>", 2, true },
        { "no number reads as 0", "<TOVRA_SETTINGS key=\"abc\"/>", 0, true },
        { "out-of-range value is clamped", "<TOVRA_SETTINGS key=\"7\"/>", 100, true },
        { "other document", "<OTHER key=\"0.5\"/>", 2, false },
        { "not xml", "hello there", 2, false },
        { "empty", "", 2, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh host per case keeps one case's values from leaking into the next, so each case
        // starts from the key's default.
        ParameterHost fresh;
        // The body follows the header with no trailing line break.
        writeFile ("Variant", scrambledByHand (header + c.body));
        const auto outcome = PresetStore::readSettings (fresh, "Variant", settingsXml);
        EXPECT_EQ (outcome == PresetStore::ReadOutcome::loaded, c.expectedLoaded);
        EXPECT_EQ (fresh.params.keyParam->get(), c.expectedKey);
        if (c.expectedLoaded)
        {
            EXPECT_NE (settingsXml, nullptr);
        }
    }
}

TEST_F (PresetFormat, MissingPresetIsWrittenFromTheCurrentValues)
{
    // The folder does not exist yet, so the read has to create both the folder and the file.
    EXPECT_FALSE (home.presetFolder().exists());
    ASSERT_EQ (PresetStore::readSettings (host, PresetFiles::defaultPresetName, settingsXml),
               PresetStore::ReadOutcome::written);
    EXPECT_TRUE (fileOf ("Kelm Defaults").existsAsFile());
    EXPECT_FALSE (PresetStore::parametersDiffer (host, settingsXml.get()));
    // Writing the missing preset leaves the parameters at their defaults, so the sound stays 2.
    EXPECT_EQ (host.params.synthSoundParam->get(), 2);
}

TEST (PresetStoreNoDocument, ParametersDifferWithoutADocument)
{
    ParameterHost host;
    // Without a document there is nothing to match, so the host counts as different.
    EXPECT_TRUE (PresetStore::parametersDiffer (host, nullptr));
}
