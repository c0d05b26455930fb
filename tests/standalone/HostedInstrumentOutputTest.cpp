// What a hosted instrument puts on the standalone processor's outputs: a clean buffer to render into, a
// mono instrument on both sides, no NaN or infinity, and no allocation on the way. The instruments are
// the test's own, handed to the manager as a finished load is; Kars is the real mono instrument.
#include "AllocationCounter.h"
#include "TestEnvironment.h"
#include "TovraAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace tovra_test;

namespace
{
constexpr double rate = 44100.0;
constexpr int blockSize = 128;
constexpr double toneHz = 441.0;

// The tone every fixture instrument plays on its channel 0, sample k counted from its preparation.
float toneAt (long long k)
{
    return (float) (0.5 * std::sin (juce::MathConstants<double>::twoPi * toneHz * (double) k / rate));
}

// A fixture instrument: the tone on channel 0 and the tone inverted on channel 1 (when it has two), every
// block, MIDI or not. It may add to its buffer as a synthesiser adding its voices does, and may put a
// non-finite value on every seventh sample. It counts the blocks whose buffer did not come in silent.
struct InstrumentKind
{
    int outputs = 1;
    bool addsToBuffer = false;
    float poison = 0.0f;   // 0: none
};

class FixtureInstrument : public InertPluginInstance
{
public:
    explicit FixtureInstrument (InstrumentKind k)
        : InertPluginInstance (BusesProperties().withOutput (
              "Output", k.outputs == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo(), true)),
          kind (k)
    {
    }

    static bool isPoisoned (long long k) { return k % 7 == 3; }

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        const int n = buffer.getNumSamples();
        for (int ch = 0; ch < kind.outputs; ++ch)
            if (buffer.findMinMax (ch, 0, n) != juce::Range<float>())
                ++uncleanBlocks;

        for (int i = 0; i < n; ++i, ++position)
        {
            float value = toneAt (position);
            if (kind.poison != 0.0f && isPoisoned (position))
                value = kind.poison;

            for (int ch = 0; ch < kind.outputs; ++ch)
            {
                const float sample = ch == 0 ? value : -value;
                if (kind.addsToBuffer)
                    buffer.addSample (ch, i, sample);
                else
                    buffer.setSample (ch, i, sample);
            }
        }
    }

    void prepareToPlay (double, int) override { position = 0; }
    const juce::String getName() const override { return "Fixture Instrument"; }

    int uncleanBlocks = 0;   // the test's thread renders, so no other thread reads it

private:
    const InstrumentKind kind;
    long long position = 0;
};

class HostedInstrumentOutput : public ::testing::Test
{
public:   // the case tables' steps use the helpers too
    void SetUp() override { makeProcessor(); }
    void TearDown() override { processor.reset(); }

    // A fresh standalone processor, prepared as the program prepares it.
    void makeProcessor()
    {
        processor.reset();
        processor = std::make_unique<TovraAudioProcessor>();
        processor->setRateAndBufferSizeDetails (rate, blockSize);
        processor->prepareToPlay (rate, blockSize);
    }

    ExternalSynthManager& manager() { return *processor->externalSynthManager; }

    // Hands the instrument to the manager as the completion of a load does.
    FixtureInstrument& install (InstrumentKind kind)
    {
        auto instrument = std::make_unique<FixtureInstrument> (kind);
        auto& installed = *instrument;
        manager().externalSynthInstantiated (std::move (instrument), {});
        EXPECT_EQ (manager().pluginInstance.load(), &installed);
        return installed;
    }

    // Runs `blocks` blocks of silent stereo input of `length` samples; returns both output channels.
    juce::AudioBuffer<float> play (int blocks, int length = blockSize)
    {
        juce::AudioBuffer<float> out (2, blocks * length);
        juce::AudioBuffer<float> buffer (2, length);
        for (int b = 0; b < blocks; ++b)
        {
            buffer.clear();
            juce::MidiBuffer midi;
            processor->processBlock (buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                out.copyFrom (ch, b * length, buffer, ch, 0, length);
        }
        return out;
    }

    // Whatever memory the hosted buffer's allocation happened to hold.
    void fillHostedBufferWithStrayValues()
    {
        auto& hosted = *processor->externalSynthBuffer;
        for (int ch = 0; ch < hosted.getNumChannels(); ++ch)
            juce::FloatVectorOperations::fill (hosted.getWritePointer (ch), 0.9f, hosted.getNumSamples());
    }

    TemporaryHome home;
    AlertCloser closer { { "Scanning plugins for the first time", "Couldn't create filter" } };
    std::unique_ptr<TovraAudioProcessor> processor;
};

// Where the output differs from the fixture's tone (channel 1: the tone again for a mono instrument, the
// inverted tone for a stereo one), as "channel:sample", the first few only.
juce::String differencesFromTone (const juce::AudioBuffer<float>& out, int outputs)
{
    juce::StringArray differences;
    for (int ch = 0; ch < 2; ++ch)
        for (int k = 0; k < out.getNumSamples() && differences.size() < 5; ++k)
        {
            const float expected = (ch == 1 && outputs == 2 ? -1.0f : 1.0f) * toneAt (k);
            if (std::abs (out.getSample (ch, k) - expected) > 1.0e-6f)
                differences.add (juce::String (ch) + ":" + juce::String (k) + "=" + juce::String (out.getSample (ch, k)));
        }
    return differences.joinIntoString (" ");
}
} // namespace

TEST_F (HostedInstrumentOutput, InstrumentRendersIntoACleanBufferAndAMonoOneIsHeardOnBothSides)
{
    const struct
    {
        const char* name;
        InstrumentKind kind;
        std::function<void (HostedInstrumentOutput&)> before;
    } cases[] = {
        { "mono, stray memory", { 1 }, [] (auto& t) { t.fillHostedBufferWithStrayValues(); } },
        { "mono, after a stereo instrument", { 1 }, [] (auto& t) { t.install ({ 2 }); t.play (4); } },
        { "mono, after blocks of another length", { 1 }, [] (auto& t) { t.install ({ 2 }); t.play (4, 100); } },
        { "mono adding its voices, stray memory", { 1, true }, [] (auto& t) { t.fillHostedBufferWithStrayValues(); } },
        { "stereo adding its voices, stray memory", { 2, true }, [] (auto& t) { t.fillHostedBufferWithStrayValues(); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        makeProcessor();
        c.before (*this);
        auto& instrument = install (c.kind);

        const auto out = play (8);
        EXPECT_EQ (differencesFromTone (out, c.kind.outputs), "");
        EXPECT_EQ (instrument.uncleanBlocks, 0);
    }
}

TEST_F (HostedInstrumentOutput, NonFiniteSamplesOfTheInstrumentBecomeSilence)
{
    const float poisons[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity() };

    for (int outputs : { 1, 2 })
        for (float poison : poisons)
        {
            SCOPED_TRACE (juce::String (outputs) + " output(s), " + juce::String (poison));
            makeProcessor();
            install ({ outputs, false, poison });

            const auto out = play (4);
            int wrong = 0;
            for (int ch = 0; ch < 2; ++ch)
                for (int k = 0; k < out.getNumSamples(); ++k)
                {
                    const float sign = ch == 1 && outputs == 2 ? -1.0f : 1.0f;
                    const float expected = FixtureInstrument::isPoisoned (k) ? 0.0f : sign * toneAt (k);
                    wrong += out.getSample (ch, k) == expected ? 0 : 1;   // false for NaN
                }
            EXPECT_EQ (wrong, 0);
        }
}

TEST_F (HostedInstrumentOutput, RenderingTheInstrumentAllocatesNothing)
{
    install ({ 1, false, std::numeric_limits<float>::quiet_NaN() });
    play (2);   // anything done once, at the first block, is done

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (2048);
    std::size_t allocations = 0;
    for (int block = 0; block < 200; ++block)
    {
        // Lengths that change, as a device may give them.
        buffer.setSize (2, block % 3 == 0 ? 100 : blockSize, false, false, true);
        buffer.clear();
        midi.clear();
        AllocationCounter counter;
        processor->processBlock (buffer, midi);
        allocations += counter.count();
    }
    EXPECT_EQ (allocations, 0u);
}

#if JUCE_PLUGINHOST_VST
TEST_F (HostedInstrumentOutput, KarsWithItsOneOutputIsHeardOnBothSides)
{
    const juce::File karsFile ("/usr/lib/vst/Kars-vst.so");
    if (! karsFile.existsAsFile())
        GTEST_SKIP() << "dpf-plugins-vst is not installed";

    installFixture (karsFile, home.vstFolder());
    manager().scanForPlugins();
    const auto types = manager().knownPlugins.getTypes();
    int index = -1;
    for (int i = 0; i < types.size(); ++i)
        if (types[i].pluginFormatName == "VST" && types[i].name.containsIgnoreCase ("Kars"))
            index = i;
    ASSERT_GE (index, 0);

    processor->loadExternalSynth (index);
    ASSERT_TRUE (pumpUntil ([&] { return manager().pluginInstance.load() != nullptr; }));
    ASSERT_EQ (manager().pluginInstance.load()->getTotalNumOutputChannels(), 1);

    juce::AudioBuffer<float> out (2, 16 * blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    for (int b = 0; b < 16; ++b)
    {
        buffer.clear();
        juce::MidiBuffer midi;
        if (b == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 57, (juce::uint8) 110), 0);
        processor->processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            out.copyFrom (ch, b * blockSize, buffer, ch, 0, blockSize);
    }

    EXPECT_GT (out.getMagnitude (0, 0, out.getNumSamples()), 0.01f);
    int unequal = 0;
    for (int k = 0; k < out.getNumSamples(); ++k)
        unequal += out.getSample (0, k) == out.getSample (1, k) ? 0 : 1;
    EXPECT_EQ (unequal, 0);
}
#endif
