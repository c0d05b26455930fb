// The standalone processor with a hosted instrument: the scan at construction, loading by index, the
// instrument's sound on the outputs, and its preparation.
#include "ExternalSynthFiles.h"
#include "SpecialFiles.h"
#include "TestEnvironment.h"
#include "Vst3Fixtures.h"
#include "TovraAudioProcessor.h"

#include <gtest/gtest.h>

using namespace tovra_test;

namespace
{
// Title of the alert shown on a first scan; the fixture's closer dismisses it, and tests check it
// never had to.
const char* const firstScanTitle = "Scanning plugins for the first time";

// Each test gets a temporary home of its own and an alert closer, so scans and list files never
// touch the real user folders.
class ProcessorHosting : public ::testing::Test
{
protected:
    // A processor whose manager has scanned the fixture and loaded the test synth (a sine at the note).
    std::unique_ptr<TovraAudioProcessor> processorWithTestSynth (double rate, int block)
    {
        // The bundle must be in the VST3 folder before the scan, or the scan cannot list the
        // synth.
        installFixture (fixtureBundle ("TovraTestSynth.vst3"), home.vst3Folder());
        auto processor = std::make_unique<TovraAudioProcessor>();
        // The processor's stored rate and block size are set to the values that prepareToPlay then
        // receives.
        processor->setRateAndBufferSizeDetails (rate, block);
        processor->prepareToPlay (rate, block);

        auto& manager = *processor->externalSynthManager;
        // The scan fills knownPlugins, so the synth's index can be looked up on the next line.
        manager.scanForPlugins();
        processor->loadExternalSynth (indexOf (manager.knownPlugins, "Tovra Test Synth"));
        // The load finishes through the message loop, so messages are pumped until the instance
        // appears; the result is not checked here, so callers assert on the instance themselves.
        pumpUntil ([&] { return manager.pluginInstance.load() != nullptr; });
        return processor;
    }

    // Runs `blocks` blocks of `blockSize` silent input with a note-on at the very start; returns channel 0.
    static std::vector<float> play (TovraAudioProcessor& processor, int channels, int blockSize, int blocks, int note = 69)
    {
        std::vector<float> out;
        juce::AudioBuffer<float> buffer (channels, blockSize);

        for (int b = 0; b < blocks; ++b)
        {
            // Cleared on every block, so the input is silent and all sound comes from the
            // instrument.
            buffer.clear();
            juce::MidiBuffer midi;
            // Only block 0 carries the note-on, at sample 0, and no note-off follows, so the note
            // sounds through every block.
            if (b == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
            processor.processBlock (buffer, midi);
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
        }

        return out;
    }

    TemporaryHome home;
    // Both titles are closed if they appear; closedTitles stays empty when neither was shown.
    AlertCloser closer { { firstScanTitle, "Couldn't create filter" } };
};
}

TEST_F (ProcessorHosting, NoListFileMeansNoScanAtConstruction)
{
    installFixture (fixtureBundle ("TovraTestSynth.vst3"), home.vst3Folder());
    // Without a list file, constructing the processor neither scans nor loads, and it writes no
    // list file.
    TovraAudioProcessor processor;

    ASSERT_NE (processor.externalSynthManager, nullptr);
    EXPECT_EQ (processor.externalSynthManager->knownPlugins.getNumTypes(), 0);
    EXPECT_EQ (processor.externalSynthManager->pluginInstance.load(), nullptr);
    EXPECT_FALSE (ExternalSynthFiles::knownPluginListFile().exists());
    EXPECT_TRUE (closer.closedTitles.isEmpty());
}

TEST_F (ProcessorHosting, ListFileMeansAScanBeforeConstructionEnds)
{
    ExternalSynthFiles::presetFolder().createDirectory();
    juce::KnownPluginList empty;
    // An empty list written as XML makes the list file exist, which is what makes construction
    // scan.
    empty.createXml()->writeTo (ExternalSynthFiles::knownPluginListFile());
    installFixture (fixtureBundle ("TovraTestSynth.vst3"), home.vst3Folder());

    TovraAudioProcessor processor;

    EXPECT_GE (indexOf (processor.externalSynthManager->knownPlugins, "Tovra Test Synth"), 0);
    // The scan's result is written back into the list file.
    EXPECT_TRUE (ExternalSynthFiles::knownPluginListFile().loadFileAsString().contains ("Tovra Test Synth"));
    EXPECT_TRUE (closer.closedTitles.isEmpty());
}

// The program's start reads the list file when one is there: a FIFO or the like at its path must not hold
// the start, and stays as it is.
TEST_F (ProcessorHosting, AListFileThatIsNoRegularFileDoesNotHoldTheStart)
{
    for (const auto kind : notRegularFiles)
    {
        SCOPED_TRACE (nameOf (kind));
        // A fresh home for each kind, so the special file of one run does not meet the next.
        TemporaryHome rowHome;
        const auto listFile = ExternalSynthFiles::knownPluginListFile();
        makeSpecial (kind, listFile);
        const auto before = snapshotOf (listFile);

        std::unique_ptr<TovraAudioProcessor> processor;
        {
            // The watchdog covers only construction, the place where a FIFO opened for reading
            // could block.
            FifoWatchdog watchdog (listFile);
            processor = std::make_unique<TovraAudioProcessor>();
            EXPECT_FALSE (watchdog.gotStuck());
        }
        EXPECT_NE (processor->externalSynthManager, nullptr);
        // The special file must come out of the start exactly as it went in.
        EXPECT_TRUE (snapshotOf (listFile) == before);
    }
}

TEST_F (ProcessorHosting, HostedInstrumentReplacesTheFirstTwoOutputs)
{
    auto processor = processorWithTestSynth (44100.0, 128);
    ASSERT_NE (processor->externalSynthManager->pluginInstance.load(), nullptr);

    juce::AudioBuffer<float> buffer (2, 128);
    std::vector<float> left, right;
    // 40 blocks of 128 samples give 5120 samples per channel.
    for (int b = 0; b < 40; ++b)
    {
        buffer.clear();
        juce::MidiBuffer midi;
        if (b == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 100), 0);
        processor->processBlock (buffer, midi);
        left.insert (left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + 128);
        right.insert (right.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + 128);
    }

    // The fixture's pure sine at 0.5, on both channels, and nothing of the internal piano.
    EXPECT_EQ (left, right);
    EXPECT_NEAR (juce::FloatVectorOperations::findMaximum (left.data(), (int) left.size()), 0.5f, 0.01f);
    // Note 69 is A4, so the sine crosses zero at 440 Hz.
    EXPECT_NEAR (zeroCrossingFrequency (left.data(), (int) left.size(), 44100.0), 440.0, 1.0);
}

TEST_F (ProcessorHosting, BlocksShorterThanPreparedKeepTheInstrumentInTime)
{
    auto processor = processorWithTestSynth (44100.0, 512);
    // Prepared for 512 samples but fed 100 at a time.
    auto out = play (*processor, 2, 100, 100);   // the device delivers fewer samples than announced

    // A continuous sine: no jump at block joins, and the pitch of the note.
    EXPECT_NEAR (zeroCrossingFrequency (out.data(), (int) out.size(), 44100.0), 440.0, 1.0);
    float largestStep = 0.0f;
    for (size_t i = 1; i < out.size(); ++i)
        largestStep = std::max (largestStep, std::abs (out[i] - out[i - 1]));
    // A sine of amplitude 0.5 at 440 Hz moves at most 0.5 × 2π × 440 / 44100 ≈ 0.0313 per sample,
    // and about 0.0329 with the 5% margin; a jump at a block join would exceed that.
    EXPECT_LT (largestStep, 0.5f * 2.0f * 3.1416f * 440.0f / 44100.0f * 1.05f);
}

TEST_F (ProcessorHosting, OneChannelBufferTakesTheInstrumentOnChannelZero)
{
    auto processor = processorWithTestSynth (44100.0, 128);
    auto out = play (*processor, 1, 128, 20);
    EXPECT_NEAR (juce::FloatVectorOperations::findMaximum (out.data(), (int) out.size()), 0.5f, 0.01f);
}

TEST_F (ProcessorHosting, PreparationPreparesTheInstalledInstrumentAgain)
{
    auto processor = processorWithTestSynth (44100.0, 128);
    auto* instance = processor->externalSynthManager->pluginInstance.load();
    ASSERT_NE (instance, nullptr);

    // Preparing again at 48000 Hz and 256 samples must reach the instance that is already loaded,
    // not only the processor.
    processor->setRateAndBufferSizeDetails (48000.0, 256);
    processor->prepareToPlay (48000.0, 256);
    EXPECT_EQ (instance->getSampleRate(), 48000.0);
    EXPECT_EQ (instance->getBlockSize(), 256);

    auto out = play (*processor, 2, 256, 20);
    // The pitch stays at 440 Hz, so the instrument now counts samples at the new rate.
    EXPECT_NEAR (zeroCrossingFrequency (out.data(), (int) out.size(), 48000.0), 440.0, 1.0);
}

TEST_F (ProcessorHosting, DestroyingTheProcessorUnloadsTheInstrumentAndItsWindow)
{
    auto processor = processorWithTestSynth (44100.0, 128);
    // The instrument's window opens only after the load, so the test waits for it.
    pumpUntil ([&] { return processor->externalSynthManager->pluginWindow != nullptr; });   // opens after the load
    juce::Component::SafePointer<juce::Component> window (processor->externalSynthManager->pluginWindow.get());
    ASSERT_NE (window.getComponent(), nullptr);

    processor.reset();
    EXPECT_EQ (window.getComponent(), nullptr);
}
