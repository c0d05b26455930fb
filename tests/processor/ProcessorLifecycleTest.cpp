// Construction from the default preset, the preset operations, and the tracker hand-over at preparation.
#include "ProcessorFixture.h"
#include "RunningProgram.h"
#include "SpecialFiles.h"
#include "tovra_lookandfeel.h"

#include <thread>

// Checks what the processor does with its preset folder from construction on: the lock file and
// default preset it writes at first start, and reading that preset back at the next start. It also
// covers falling back to table defaults when the preset is broken or not a regular file, or when
// the folder cannot be made, plus browsing presets by name. The remaining tests hand the current
// settings to the tracker at preparation and read the tracker through withTracker from a second
// thread while preparation runs repeatedly. Every test runs under a temporary home folder, so each
// construction sees only the files that test made.
TEST_F (ProcessorTest, FirstStartCreatesFolderLockFileAndDefaultPreset)
{
    const auto folder = home.presetFolder();
    EXPECT_TRUE (folder.getChildFile ("tovra.lock").existsAsFile());
    EXPECT_EQ (folder.getChildFile ("tovra.lock").getSize(), 0);
    EXPECT_TRUE (folder.getChildFile ("Kelm Defaults.tovra_kelm").existsAsFile());
    EXPECT_EQ (*processor->presetName, "Kelm Defaults");
    EXPECT_FALSE (processor->parametersDifferFromPreset());

    // The piano is selected: ten voices, four zones.
    EXPECT_EQ (processor->synthSoundParam->get(), 2);
    EXPECT_EQ (processor->samplerEngine->synth->getNumVoices(), 10);
    EXPECT_EQ (processor->samplerEngine->synth->getNumSounds(), 4);
    EXPECT_FALSE (processor->samplerEngine->disabled.load());

    // While the processor is alive its own look-and-feel is the global default; after destruction
    // the default must no longer be one of its kind.
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), processor->lookAndFeel.get());
    processor.reset();
    EXPECT_EQ (dynamic_cast<tovra_lookandfeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
}

TEST_F (ProcessorTest, StartsFromTheSavedDefaultPreset)
{
    // Three changed values are saved as the default preset and must come back on the next
    // construction.
    setParam (processor->synthSoundParam, 5);
    setParam (processor->transposeParam, -7);
    setParam (processor->gainParam, 0.61f);
    ASSERT_TRUE (processor->writeSettingsFile());
    processor.reset();

    processor = std::make_unique<TovraAudioProcessor>();
    EXPECT_EQ (processor->synthSoundParam->get(), 5);
    EXPECT_TRUE (processor->samplerEngine->disabled.load()); // the input-through sound switches the sampler off
    EXPECT_EQ (processor->transposeParam->get(), -7);
    EXPECT_NEAR (processor->gainParam->get(), 0.61f, 1e-6f);
    // The saved gain also reaches the tracker's reference level, which is read through
    // withTracker.
    EXPECT_NEAR (processor->withTracker ([] (PitchTracker& t) { return t.referenceLevel.load(); }), 0.61f, 1e-6f);
    EXPECT_FALSE (processor->parametersDifferFromPreset());
}

TEST_F (ProcessorTest, ComesUpWithDefaultsWhenTheDefaultPresetIsBroken)
{
    // The processor is destroyed first, so the next construction reads the broken file at start.
    processor.reset();
    const auto file = home.presetFolder().getChildFile ("Kelm Defaults.tovra_kelm");
    ASSERT_TRUE (file.replaceWithText ("this is no preset"));

    processor = std::make_unique<TovraAudioProcessor>();
    EXPECT_EQ (processor->keyParam->get(), 2);
    EXPECT_EQ (processor->synthSoundParam->get(), 2);
    EXPECT_EQ (file.loadFileAsString(), "this is no preset"); // not overwritten behind the user's back
    // With the preset unreadable, the defaults count as differing from it.
    EXPECT_TRUE (processor->parametersDifferFromPreset());
}

// The host creates the plug-in on its own thread: a FIFO, folder or the like where the default preset
// should be must neither hold that thread nor be replaced.
TEST (ProcessorWithOddDefaultPreset, ComesUpWithDefaultsAndLeavesTheThingThere)
{
    // The kinds tested are every non-regular kind plus an oversized regular file; 64 << 20 is 64
    // MiB, the size handed to makeSpecial.
    std::vector<tovra_test::SpecialKind> kinds (std::begin (tovra_test::notRegularFiles), std::end (tovra_test::notRegularFiles));
    kinds.push_back (tovra_test::SpecialKind::oversized);

    for (const auto kind : kinds)
    {
        SCOPED_TRACE (tovra_test::nameOf (kind));
        tovra_test::TemporaryHome home;
        const auto file = home.presetFolder().getChildFile ("Kelm Defaults.tovra_kelm");
        tovra_test::makeSpecial (kind, file, 64 << 20);
        const auto before = tovra_test::snapshotOf (file);

        std::unique_ptr<TovraAudioProcessor> processor;
        {
            // The watchdog exists only around construction, so gotStuck reports on what happened
            // while the processor was being built.
            tovra_test::FifoWatchdog watchdog (file);
            processor = std::make_unique<TovraAudioProcessor>();
            EXPECT_FALSE (watchdog.gotStuck());
        }
        EXPECT_EQ (processor->synthSoundParam->get(), 2);
        EXPECT_EQ (processor->samplerEngine->synth->getNumSounds(), 4);
        EXPECT_TRUE (processor->parametersDifferFromPreset());
        EXPECT_TRUE (home.presetFolder().getChildFile ("tovra.lock").existsAsFile());
        // The snapshot taken before construction must still match afterwards, meaning the thing
        // standing in for the preset is left as it was.
        EXPECT_TRUE (tovra_test::snapshotOf (file) == before);
    }
}

TEST (ProcessorWithoutPresetFolder, ComesUpWhenTheFolderCannotBeMade)
{
    tovra_test::TemporaryHome home;
    // A plain file takes the name Music in the home folder, so the preset folder cannot be
    // created. Construction must still succeed with defaults, and saving must fail.
    home.path().getChildFile ("Music").replaceWithText ("not a folder");
    TovraAudioProcessor processor;
    EXPECT_EQ (processor.synthSoundParam->get(), 2);
    EXPECT_EQ (processor.samplerEngine->synth->getNumSounds(), 4);
    EXPECT_FALSE (processor.writeSettingsFile());
    EXPECT_TRUE (processor.parametersDifferFromPreset());
}

TEST_F (ProcessorTest, PresetBrowsingThroughPresetName)
{
    setParam (processor->keyParam, 7);
    EXPECT_TRUE (processor->parametersDifferFromPreset());
    *processor->presetName = "Seven";
    ASSERT_TRUE (processor->writeSettingsFile());
    EXPECT_FALSE (processor->parametersDifferFromPreset());

    *processor->presetName = "Kelm Defaults";
    ASSERT_TRUE (processor->readSettingsFile());
    EXPECT_EQ (processor->keyParam->get(), 2);

    *processor->presetName = "../Seven";
    EXPECT_FALSE (processor->readSettingsFile());
    EXPECT_EQ (processor->keyParam->get(), 2);
    EXPECT_FALSE (home.path().getChildFile ("Music/Seven.tovra_kelm").exists());
}

TEST_F (ProcessorTest, PreparationReplacesTheTrackerWithTheCurrentSettings)
{
    setParam (processor->confidenceParam, 1.5f);
    processor->bendsParam->setValueNotifyingHost (1.0f);
    prepare (48000.0, 256);

    processor->withTracker ([] (PitchTracker& t) {
        EXPECT_EQ (t.sampleRate, 48000);
        EXPECT_FLOAT_EQ (t.confidenceThreshold.load(), 1.5f);
        EXPECT_TRUE (t.bendsEnabled.load());
        return 0;
    });
    EXPECT_EQ (processor->getPreparedBlockSize(), 256);
}

TEST_F (ProcessorTest, TrackerReadersSurviveRepeatedPreparation)
{
    std::atomic<bool> stop { false };
    // This counts completed withTracker calls; the loop below waits on it so that each preparation
    // follows at least one more read.
    std::atomic<int> reads { 0 };
    std::thread editorTimer ([&] {
        while (! stop.load())
        {
            processor->withTracker ([] (PitchTracker& t) { return t.getLevelDecibels() + t.bestPeakValue(); });
            ++reads;
        }
    });

    // Each preparation waits for a read first: on a busy machine the reader may otherwise not run at all
    // while the preparations do.
    for (int i = 0; i < 40; ++i)
    {
        if (! tovra_test::waitForNextStep (reads))
        {
            ADD_FAILURE() << "the reader stopped reading before preparation " << i;
            break;
        }
        // Rates alternate and the block size grows, so each preparation differs from the one
        // before.
        processor->prepareToPlay (i % 2 == 0 ? 44100.0 : 48000.0, 64 + i);
    }

    stop = true;
    editorTimer.join();
    EXPECT_GT (reads.load(), 0);
}
