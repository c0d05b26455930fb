// The record of plug-ins that a quick exit cut short, on the files as they come: a noted file that the
// pedal still names is taken off it (the others stay, and JUCE's scanner reads the rest as before); a
// record entry the pedal does not name is dropped; a damaged record or something else at its path harms
// nothing and is never waited on.
#include "ExternalSynthFiles.h"
#include "InterruptedScans.h"
#include "SpecialFiles.h"
#include "TemporaryHome.h"

#include <gtest/gtest.h>

using namespace tovra_test;

namespace
{
const juce::String slow = "/plugins/Slow.so", crashed = "/plugins/Crashed.so", other = "/plugins/Other.so";

// The pedal as JUCE's scanner writes it: UTF-16 with its byte-order mark, CR LF between names.
void writePedal (const juce::StringArray& names)
{
    ExternalSynthFiles::deadMansPedalFile().replaceWithText (names.joinIntoString ("\n"), true, true, "\r\n");
}

// The pedal as JUCE's scanner reads it.
juce::StringArray pedalAsJuceReadsIt()
{
    juce::StringArray lines;
    ExternalSynthFiles::deadMansPedalFile().readLines (lines);
    lines.removeEmptyStrings();
    return lines;
}
} // namespace

TEST (InterruptedScans, ANotedFileThePedalNamesIsTriedOnceMore)
{
    struct Case
    {
        const char* what;
        juce::StringArray noted, pedal;
        juce::StringArray retried, pedalAfter;
    };
    const Case cases[] = {
        { "noted and on the pedal",            { slow },        { crashed, slow }, { slow }, { crashed } },
        { "noted, but no longer on the pedal", { slow },        { crashed },       {},       { crashed } },
        { "two noted, one on the pedal",       { slow, other }, { other },         { other }, {} },
        { "nothing noted",                     {},              { crashed },       {},       { crashed } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TemporaryHome home;
        ASSERT_TRUE (home.presetFolder().createDirectory());
        writePedal (c.pedal);
        if (! c.noted.isEmpty())
            ASSERT_TRUE (ExternalSynthFiles::interruptedScansFile().replaceWithText (c.noted.joinIntoString ("\n")));

        EXPECT_EQ (InterruptedScans::retryInterrupted(), c.retried);
        EXPECT_EQ (pedalAsJuceReadsIt(), c.pedalAfter);
        EXPECT_TRUE (InterruptedScans::linesOf (ExternalSynthFiles::interruptedScansFile()).isEmpty())
            << "a second try is given once";

        // Noting a file adds it to what is noted, once.
        InterruptedScans::noteInterrupted (slow);
        InterruptedScans::noteInterrupted (slow);
        EXPECT_EQ (InterruptedScans::linesOf (ExternalSynthFiles::interruptedScansFile()), juce::StringArray { slow });
    }
}

TEST (InterruptedScans, AnOddRecordHarmsNothing)
{
    {
        SCOPED_TRACE ("bytes that are no text");
        TemporaryHome home;
        ASSERT_TRUE (home.presetFolder().createDirectory());
        writePedal ({ crashed });
        const unsigned char noise[] = { 0xff, 0x00, 0xfe, 0x0a, 0x00, 0x00, 0xc3, 0x28, 0x0a, 0x80 };
        ASSERT_TRUE (ExternalSynthFiles::interruptedScansFile().replaceWithData (noise, sizeof (noise)));

        EXPECT_TRUE (InterruptedScans::retryInterrupted().isEmpty());
        EXPECT_EQ (pedalAsJuceReadsIt(), juce::StringArray { crashed });
    }

    for (const auto kind : notRegularFiles)
    {
        SCOPED_TRACE (nameOf (kind));
        TemporaryHome home;
        ASSERT_TRUE (home.presetFolder().createDirectory());
        writePedal ({ crashed });
        const auto record = ExternalSynthFiles::interruptedScansFile();
        makeSpecial (kind, record);
        const auto before = snapshotOf (record);

        {
            const FifoWatchdog watchdog (record);   // a reader stuck on a FIFO fails the test instead of holding it
            EXPECT_TRUE (InterruptedScans::retryInterrupted().isEmpty());
            InterruptedScans::noteInterrupted (slow);
            EXPECT_FALSE (watchdog.gotStuck()) << "waited on the FIFO";
        }
        EXPECT_TRUE (before == snapshotOf (record)) << "the thing at the record's path was changed";
        EXPECT_EQ (pedalAsJuceReadsIt(), juce::StringArray { crashed });
    }
}
