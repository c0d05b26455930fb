// tovra-eval's converter: the whole processor, fed block by block, without touching the user's presets.
#include "BlockRunner.h"
#include "ProcessorConverter.h"
#include "TestSignals.h"

#include <gtest/gtest.h>
#include <cstdlib>

TEST (ProcessorConverter, SineGivesItsNoteAndHomeIsLeftAlone)
{
    const std::string homeBefore = std::getenv ("HOME") != nullptr ? std::getenv ("HOME") : "";
    const auto realPresets = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Music/Tovra");
    const bool presetsExistedBefore = realPresets.exists();

    const auto mono = tovra_test::sineTone (220.0, 0.5, 1.0, 44100.0);

    {
        ProcessorConverter converter;
        EXPECT_NE (std::string (std::getenv ("HOME")), homeBefore);
        const auto run = runBlocks (converter, mono.data(), (long) mono.size(), 44100, 128);
        ASSERT_FALSE (run.notes.empty());
        EXPECT_EQ (run.notes.front().pitch, 57);

        // A second file starts from a fresh processor; a block size the first file did not use is fine.
        const auto again = runBlocks (converter, mono.data(), (long) mono.size(), 44100, 300);
        ASSERT_FALSE (again.notes.empty());
        EXPECT_EQ (again.notes.front().pitch, 57);
    }

    EXPECT_EQ (std::string (std::getenv ("HOME") != nullptr ? std::getenv ("HOME") : ""), homeBefore);
    EXPECT_EQ (realPresets.exists(), presetsExistedBefore);
}
