// JUCE's VST 2 host, which the standalone program uses for hosted instruments, with a plug-in that knows
// only the agreed numbers (AgreedNumbersPlugin.cpp): what the host asks and what it understands must be
// what real plug-ins send and expect.
#include "AgreedVst2Numbers.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

#include <dlfcn.h>

namespace Vst2
{
#include <pluginterfaces/vst2.x/aeffectx.h>
}

namespace
{
// Tempo is 0 and automation state 4, so the test can see that the host passes this object's answer
// back to the plug-in.
struct AutomationReadWrite : juce::VSTPluginFormat::ExtraFunctions
{
    juce::int64 getTempoAt (juce::int64) override { return 0; }
    int getAutomationState() override { return 4; } // read and write
};

// Only audioProcessorChanged is counted, because that is where an update-display request from the
// plug-in shows up.
struct ChangeCounter : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override { ++changes; }
    int changes = 0;
};

class JuceVst2Host : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::OwnedArray<juce::PluginDescription> types;
        // The bare plug-in exposes a single effect, so exactly one type is expected from the scan.
        format.findAllTypesForFile (types, AGREED_NUMBERS_PLUGIN_PATH);
        ASSERT_EQ (types.size(), 1);
        juce::String error;
        instance = format.createInstanceFromDescription (*types[0], 44100.0, 256, error);
        ASSERT_NE (instance, nullptr) << error;

        // The visitor reaches the raw AEffect, which lets the tests call the plug-in's dispatcher
        // directly instead of going through JUCE's wrapper.
        struct Visitor : juce::ExtensionsVisitor
        {
            void visitVSTClient (const VSTClient& client) override { effect = reinterpret_cast<Vst2::AEffect*> (client.getAEffectPtr()); }
            Vst2::AEffect* effect = nullptr;
        } visitor;
        instance->getExtensions (visitor);
        effect = visitor.effect;
        ASSERT_NE (effect, nullptr);
    }

    // Has the plug-in send `opcode` to its host (with its initial delay set to `delay`); the host's answer.
    Vst2::VstIntPtr request (int opcode, int delay = 0)
    {
        // The plug-in's vendor-specific branch stores value as its initial delay and sends index
        // to its host as an opcode, so the opcode travels in index and the delay in value.
        return effect->dispatcher (effect, agreed::effVendorSpecific, opcode, delay, nullptr, 0.0f);
    }

    int lastBypass() const
    {
        // RTLD_NOLOAD only finds the module the host already loaded, so the read reaches the same
        // plug-in and dlclose just drops the extra reference; a missing symbol gives -2, which no
        // test expects.
        auto* module = dlopen (AGREED_NUMBERS_PLUGIN_PATH, RTLD_NOW | RTLD_NOLOAD);
        const auto read = reinterpret_cast<juce::int32 (*) (void*)> (dlsym (module, "agreedNumbersLastBypass"));
        const auto value = read != nullptr ? read (effect) : -2;
        dlclose (module);
        return value;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    juce::VSTPluginFormat format;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    Vst2::AEffect* effect = nullptr;
};
} // namespace

TEST_F (JuceVst2Host, AsksForTheTailAndSetsTheBypassByTheirAgreedNumbers)
{
    // At 44100 samples per second, 4410 samples is 0.1 s.
    EXPECT_DOUBLE_EQ (instance->getTailLengthSeconds(), 0.1); // 4410 samples

    auto* bypass = instance->getBypassParameter();
    ASSERT_NE (bypass, nullptr) << "the plug-in's yes to canDo \"bypass\" was not seen";
    bypass->setValue (1.0f);
    EXPECT_EQ (lastBypass(), 1);
    bypass->setValue (0.0f);
    EXPECT_EQ (lastBypass(), 0);

    // JUCE's own bypass of a hosted plug-in that can bypass itself goes through set-bypass too.
    instance->prepareToPlay (44100.0, 256);
    juce::AudioBuffer<float> buffer (6, 256);
    juce::MidiBuffer midi;
    // processBlockBypassed sets bypass to 1, and the processBlock after it sets it back to 0.
    instance->processBlockBypassed (buffer, midi);
    EXPECT_EQ (lastBypass(), 1);
    instance->processBlock (buffer, midi);
    EXPECT_EQ (lastBypass(), 0);
    instance->releaseResources();
}

TEST_F (JuceVst2Host, ReadsTheSpeakerArrangementTypes)
{
    const auto input = instance->getBus (true, 0)->getCurrentLayout();
    const auto output = instance->getBus (false, 0)->getCurrentLayout();
    EXPECT_EQ (input, juce::AudioChannelSet::stereo()) << input.getDescription();
    EXPECT_EQ (output, juce::AudioChannelSet::create5point1()) << output.getDescription();
}

TEST_F (JuceVst2Host, UnderstandsThePluginsRequests)
{
    // IO-changed makes the host read again the initial delay of 64 set just before, so its latency
    // has to follow.
    EXPECT_EQ (request (agreed::audioMasterIOChanged, 64), 0);
    EXPECT_EQ (instance->getLatencySamples(), 64) << "IO-changed did not reach the host";

    juce::VSTPluginFormat::setExtraFunctions (instance.get(), new AutomationReadWrite());
    EXPECT_EQ (request (agreed::audioMasterGetAutomationState), 4);

    const auto directory = request (agreed::audioMasterGetDirectory);
    ASSERT_NE (directory, 0);
    EXPECT_EQ (juce::String (reinterpret_cast<const char*> (directory)),
               juce::File (AGREED_NUMBERS_PLUGIN_PATH).getParentDirectory().getFullPathName());

    EXPECT_EQ (request (agreed::audioMasterPinConnected), 0); // input 0 is connected (0 means yes)

    ChangeCounter listener;
    instance->addListener (&listener);
    request (agreed::audioMasterUpdateDisplay);
    // Update-display reaches listeners through the message loop, so the loop runs in 10 ms slices,
    // up to 20 times, until a change arrives.
    for (int i = 0; i < 20 && listener.changes == 0; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    EXPECT_GT (listener.changes, 0) << "update-display did not reach the host";
    instance->removeListener (&listener);
}
