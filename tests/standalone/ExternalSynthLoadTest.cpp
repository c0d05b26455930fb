// Loading, rendering and unloading hosted instruments, the failure message, and the hand-over of an
// instance to a rendering thread.
#include "ExternalSynthFiles.h"
#include "ExternalSynthManager.h"
#include "RunningProgram.h"
#include "TestEnvironment.h"
#include "Vst3Fixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace tovra_test;

namespace
{
const char* const failureTitle = "Couldn't create filter";

/** Renders one block of `blockSize` samples with a note-on of `note` at sample 0, the way the
    processor renders the hosted instrument (a wide buffer, the block's MIDI). */
juce::AudioBuffer<float> renderNote (juce::AudioPluginInstance& instance, int note, int blockSize, int blocks)
{
    juce::AudioBuffer<float> wide (513, blockSize);
    juce::AudioBuffer<float> out (2, blockSize * blocks);

    for (int b = 0; b < blocks; ++b)
    {
        juce::MidiBuffer midi;
        if (b == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);

        instance.processBlock (wide, midi);
        out.copyFrom (0, b * blockSize, wide, 0, 0, blockSize);
        out.copyFrom (1, b * blockSize, wide, 1, 0, blockSize);
    }

    return out;
}

class ExternalSynthLoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        installFixture (fixtureBundle ("TovraTestSynth.vst3"), home.vst3Folder());
        installFixture (fixtureBundle ("TovraBrokenSynth.vst3"), home.vst3Folder());
        manager.scanForPlugins();
        synthIndex = indexOf (manager.knownPlugins, "Tovra Test Synth");
        ASSERT_GE (synthIndex, 0);
    }

    bool loaded() { return manager.pluginInstance.load() != nullptr; }

    TemporaryHome home;
    HostStandIn host;
    AlertCloser closer { { "Scanning plugins for the first time", failureTitle } };
    ExternalSynthManager manager { host };
    int synthIndex = -1;
};
}

TEST_F (ExternalSynthLoad, LoadRendersTheNoteAndUnloadRemovesInstanceAndWindow)
{
    manager.instantiateExternalSynth (synthIndex, 44100.0, 512);
    EXPECT_FALSE (loaded());   // installed only by the completion

    ASSERT_TRUE (pumpUntil ([this] { return loaded(); }));
    auto* instance = manager.pluginInstance.load();

    ASSERT_NE (manager.pluginWindow, nullptr);
    EXPECT_TRUE (manager.pluginWindow->isVisible());
    EXPECT_EQ (manager.pluginWindow->getName(), "Tovra Test Synth");
    EXPECT_EQ (manager.pluginWindow->getContentComponent(), nullptr);   // the fixture has no editor

    auto out = renderNote (*instance, 69, 512, 8);
    EXPECT_GT (out.getMagnitude (0, 0, out.getNumSamples()), 0.1f);
    EXPECT_NEAR (zeroCrossingFrequency (out.getReadPointer (0), out.getNumSamples(), 44100.0), 440.0, 2.0);

    // Closing the window only hides it.
    manager.pluginWindow->closeButtonPressed();
    EXPECT_FALSE (manager.pluginWindow->isVisible());
    EXPECT_TRUE (loaded());

    manager.unloadExternalSynth();
    EXPECT_FALSE (loaded());
    EXPECT_EQ (manager.pluginWindow, nullptr);
    EXPECT_TRUE (closer.closedTitles.isEmpty() || closer.closedTitles == juce::StringArray ("Scanning plugins for the first time"));
}

TEST_F (ExternalSynthLoad, CompletionPreparesForTheRateTheHostRunsAtNow)
{
    manager.instantiateExternalSynth (synthIndex, 44100.0, 512);
    host.setRateAndBufferSizeDetails (48000.0, 256);   // the device changed before the completion ran

    ASSERT_TRUE (pumpUntil ([this] { return loaded(); }));
    EXPECT_EQ (manager.pluginSampleRate, 48000.0);
    EXPECT_EQ (manager.pluginBlockSize, 256);
    EXPECT_EQ (manager.pluginInstance.load()->getSampleRate(), 48000.0);
}

TEST_F (ExternalSynthLoad, IndexOutsideTheListLoadsNothingButKeepsRateAndBlock)
{
    for (int index : { -1, manager.knownPlugins.getNumTypes(), 1000 })
    {
        manager.instantiateExternalSynth (index, 96000.0 + index, 64);
        EXPECT_EQ (manager.pluginSampleRate, 96000.0 + index);
        EXPECT_EQ (manager.pluginBlockSize, 64);
    }

    pumpUntil ([] { return false; }, 300);
    EXPECT_FALSE (loaded());
    EXPECT_EQ (manager.pluginWindow, nullptr);
}

namespace
{
struct ChangeCounter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};
}

TEST_F (ExternalSynthLoad, FailedLoadShowsTheMessageAndKeepsTheInstalledInstrument)
{
    // Whoever shows the hosted instrument hears of every finished load, failed ones too.
    ChangeCounter finished;
    manager.loadFinished.addChangeListener (&finished);

    manager.instantiateExternalSynth (synthIndex, 44100.0, 512);
    ASSERT_TRUE (pumpUntil ([&] { return loaded() && finished.count == 1; }));
    auto* installed = manager.pluginInstance.load();

    // A description whose file is not a loadable module, and one of a format that is not registered.
    auto broken = manager.knownPlugins.getTypes()[synthIndex];
    broken.fileOrIdentifier = home.vst3Folder().getChildFile ("TovraBrokenSynth.vst3").getFullPathName();
    auto unknown = broken;
    unknown.pluginFormatName = "NoSuchFormat";

    for (auto& description : { broken, unknown })
    {
        const int before = closer.closedTitles.size();
        manager.knownPlugins.clear();
        manager.knownPlugins.addType (description);
        manager.instantiateExternalSynth (0, 44100.0, 512);

        const int heardBefore = finished.count;
        ASSERT_TRUE (pumpUntil ([&] { return closer.closedTitles.size() > before; }));
        EXPECT_EQ (closer.closedTitles[closer.closedTitles.size() - 1], failureTitle);
        EXPECT_EQ (manager.pluginInstance.load(), installed);
        EXPECT_TRUE (pumpUntil ([&] { return finished.count == heardBefore + 1; }));
    }

    manager.loadFinished.removeChangeListener (&finished);
}

TEST_F (ExternalSynthLoad, ManagerGoneBeforeTheCompletionDropsTheInstance)
{
    auto other = std::make_unique<ExternalSynthManager> (host);
    other->knownPlugins.addType (manager.knownPlugins.getTypes()[synthIndex]);
    other->instantiateExternalSynth (0, 44100.0, 512);
    other.reset();

    pumpUntil ([] { return false; }, 500);   // the posted completion runs here and must find no manager
    SUCCEED();
}

//==============================================================================
namespace
{
/** An instrument that notices being used outside the rules: rendered while not prepared, or released
    or deleted while a block runs on it. */
struct Violations
{
    std::atomic<int> renderedUnprepared { 0 }, releasedDuringBlock { 0 }, deletedDuringBlock { 0 };
    std::atomic<int> created { 0 }, deleted { 0 }, blocks { 0 };
};

class WatchfulInstance : public tovra_test::InertPluginInstance
{
public:
    explicit WatchfulInstance (Violations& v) : violations (v) { ++violations.created; }

    ~WatchfulInstance() override
    {
        if (inBlock.load())
            ++violations.deletedDuringBlock;
        ++violations.deleted;
    }

    const juce::String getName() const override            { return "Watchful"; }
    void prepareToPlay (double, int) override               { prepared = true; }

    void releaseResources() override
    {
        if (inBlock.load())
            ++violations.releasedDuringBlock;
        prepared = false;
    }

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        inBlock = true;
        if (! prepared.load())
            ++violations.renderedUnprepared;
        buffer.clear();
        std::this_thread::sleep_for (std::chrono::microseconds (50));
        ++violations.blocks;
        inBlock = false;
    }


private:
    Violations& violations;
    std::atomic<bool> prepared { false }, inBlock { false };
};
}

TEST (ExternalSynthHandOver, NoBlockSeesAnUnpreparedReleasedOrDeletedInstance)
{
    TemporaryHome home;
    HostStandIn host;
    ExternalSynthManager manager (host);
    Violations violations;
    std::atomic<bool> stop { false };

    // The audio thread as the processor runs it: the pointer is read once per block, under the lock.
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 64);
        juce::MidiBuffer midi;

        while (! stop.load())
        {
            const juce::ScopedLock sl (host.getCallbackLock());
            if (auto* instance = manager.pluginInstance.load())
                instance->processBlock (buffer, midi);
        }
    });

    for (int round = 0; round < 200; ++round)
    {
        // Two loads whose completions arrive back to back, the second replacing the first outside
        // any caller's lock; then an unload as the SYNTH tab makes it, and sometimes a plain one.
        manager.externalSynthInstantiated (std::make_unique<WatchfulInstance> (violations), {});
        manager.externalSynthInstantiated (std::make_unique<WatchfulInstance> (violations), {});

        // The unload comes once the audio thread renders the new instance: on a busy machine it may
        // otherwise not have run at all.
        if (! tovra_test::waitForNextStep (violations.blocks))
        {
            ADD_FAILURE() << "no block rendered in round " << round;
            break;
        }

        if (round % 2 == 0)
        {
            const juce::ScopedLock sl (host.getCallbackLock());
            manager.unloadExternalSynth();
        }
        else
        {
            manager.unloadExternalSynth();
        }
    }

    stop = true;
    audio.join();

    EXPECT_GT (violations.blocks.load(), 0);
    EXPECT_EQ (violations.renderedUnprepared.load(), 0);
    EXPECT_EQ (violations.releasedDuringBlock.load(), 0);
    EXPECT_EQ (violations.deletedDuringBlock.load(), 0);
    EXPECT_EQ (violations.created.load(), 400);
    EXPECT_EQ (violations.deleted.load(), 400);
    EXPECT_EQ (manager.pluginWindow, nullptr);
}
