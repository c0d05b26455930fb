// The parameter set that hosts address by index and presets by ID.
#include "ProcessorFixture.h"

#include <limits>

namespace
{
// Checks the processor's parameter list against a fixed table of identifier, display name, plain
// range and default, where entry i describes parameter i. The by-index test walks all 26 entries
// and pins which concrete JUCE parameter class sits at three positions and which named members are
// those same objects. The host-value test pushes extreme floats through setValue into every
// parameter, reads each back through the fixture's typed helpers, then runs audio blocks to
// confirm the output stays finite. The remaining tests cover fixed identity answers, the empty
// host state and the accepted bus layouts.
struct Row
{
    const char* id;
    const char* name;
    // These are in the parameter's own plain units, not normalised; for example, transpose runs
    // from -36 to 36.
    float min, max, defaultValue;
};

// Order matters: entry i is compared with getParameters()[i]. The identifier "gain" appears at
// both index 1 and index 11, so here only the index (and the capitalised name) tells them apart.
const Row table[] = {
    { "confidence", "confidence", 0.01f, 5.0f, 0.78f },
    { "gain", "gain", 0.01f, 0.99f, 0.23f },
    { "bends", "bends", 0, 1, 0 },
    { "legato", "legato", 0, 1, 0 },
    { "convFilter", "convFilter", 0, 1, 1 },
    { "channel1", "Channel1", 0, 1, 1 },
    { "channel2", "Channel2", 0, 1, 0 },
    { "guitar", "Guitar", 0, 1, 1 },
    { "bass", "Bass", 0, 1, 0 },
    { "wet", "Wet", 0, 1, 0 },
    { "on", "On", 0, 1, 0 },
    { "gain", "Gain", 0, 100, 25 },
    { "filter", "Filter", 0, 100, 50 },
    { "comp", "Comp", 0, 100, 0 },
    { "key", "Key", 0, 100, 2 },
    { "mode", "Mode", 0, 100, 1 },
    { "port", "Port", 0, 100, 1 },
    { "pitchBendRange", "PitchBendRange", 0, 2, 2 },
    { "velocityLimit", "VelocityLimit", 0, 127, 127 },
    { "transpose", "Transpose", -36, 36, 0 },
    { "synthSound", "SynthSound", 0, 6, 2 },
    { "chord0", "Chord0", -36, 36, 0 },
    { "chord1", "Chord1", -36, 36, 0 },
    { "chord2", "Chord2", -36, 36, 0 },
    { "chord3", "Chord3", -36, 36, 0 },
    { "chord4", "Chord4", -36, 36, 0 },
};
} // namespace

TEST_F (ProcessorTest, ParameterTableByIndex)
{
    const auto& params = processor->getParameters();
    // Size is asserted first so the loop below never indexes past the list or the table.
    ASSERT_EQ (params.size(), 26);
    for (int i = 0; i < 26; ++i)
    {
        SCOPED_TRACE (i);
        // ASSERT_NE ends the whole test at the first parameter that is not ranged, because the
        // lines after it dereference p.
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->paramID, table[i].id);
        // A maximum length of 100 is longer than any name in the table, so truncation cannot
        // affect the comparison.
        EXPECT_EQ (p->getName (100), table[i].name);
        EXPECT_FLOAT_EQ (p->getNormalisableRange().start, table[i].min);
        EXPECT_FLOAT_EQ (p->getNormalisableRange().end, table[i].max);
        // The default is held normalised and is mapped back to plain units before it is compared
        // with the table.
        EXPECT_NEAR (p->convertFrom0to1 (p->getDefaultValue()), table[i].defaultValue, 1e-6f);
        EXPECT_NEAR (p->convertFrom0to1 (p->getValue()), table[i].defaultValue, 1e-6f); // first start: defaults
    }
    // These spot-check one float, one int and one bool, the three classes the host-value test
    // dispatches on.
    EXPECT_NE (dynamic_cast<juce::AudioParameterFloat*> (params[1]), nullptr);
    EXPECT_NE (dynamic_cast<juce::AudioParameterInt*> (params[11]), nullptr);
    EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (params[5]), nullptr);
    // The named members must be the very objects in the list, so a change through either one
    // reaches the same parameter.
    EXPECT_EQ (params[1], processor->gainParam);
    EXPECT_EQ (params[11], processor->audioGainParam);
    EXPECT_EQ (params[21], processor->chordParams[0]);
}

// A VST 2 host hands any float to setValue, NaN and infinity included: every parameter reads back inside
// its range (NaN as its default), and the processor keeps working on those values.
TEST_F (ProcessorTest, AnyFloatFromTheHostReadsBackInsideTheRange)
{
    // NaN of both signs, both infinities, values just outside the normalised range on each side,
    // and a huge finite value.
    const float hostValues[] = { std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(),
                                 std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                                 -1.0f, 2.0f, 1.0e30f };
    const auto& params = processor->getParameters();
    // The processor is prepared once, before the loop, so every processBlock below runs at 44100
    // Hz with 128-sample blocks.
    prepare (44100.0, 128);
    for (const float x : hostValues)
    {
        SCOPED_TRACE (x);
        for (int i = 0; i < params.size(); ++i)
        {
            SCOPED_TRACE (i);
            params[i]->setValue (x);
            float read = 0.0f;
            // Each parameter is read back by its concrete type; anything that is neither int nor
            // float is read as a bool and counted as 0 or 1.
            if (auto* p = dynamic_cast<juce::AudioParameterInt*> (params[i]))
                read = (float) intValueOf (*p);
            else if (auto* f = dynamic_cast<juce::AudioParameterFloat*> (params[i]))
                read = floatValueOf (*f);
            else
                read = boolValueOf (*dynamic_cast<juce::AudioParameterBool*> (params[i])) ? 1.0f : 0.0f;
            EXPECT_GE (read, table[i].min);
            EXPECT_LE (read, table[i].max);
            // Only float parameters must fall back to their default on NaN; int and bool ones need
            // only land inside their range.
            if (std::isnan (x) && dynamic_cast<juce::AudioParameterFloat*> (params[i]) != nullptr)
            {
                EXPECT_FLOAT_EQ (read, table[i].defaultValue);
            }
        }
        // This runs after every parameter has taken the odd value, and before any block is
        // processed.
        processor->applySettings();

        juce::AudioBuffer<float> buffer (2, 128);
        juce::MidiBuffer midi;
        long long phase = 0;
        // The loop plays 200 blocks of 128 samples, about 0.58 s at 44100 Hz, of a 196 Hz sine at
        // amplitude 0.5 copied to both channels. The phase advances by the block size, so the sine
        // continues without a seam.
        for (int block = 0; block < 200; ++block)
        {
            fillSine (buffer, 0, 196.0, 0.5f, 44100.0, phase);
            buffer.copyFrom (1, 0, buffer, 0, 0, 128);
            phase += 128;
            midi.clear();
            processor->processBlock (buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                for (int n = 0; n < 128; ++n)
                    ASSERT_TRUE (std::isfinite (buffer.getSample (ch, n)));
            // Every outgoing MIDI message must begin with a status byte, 0x80 or higher.
            for (const auto m : midi)
                ASSERT_GE (m.getMessage().getRawData()[0], 0x80);
        }
    }
}

// Checks the fixed answers for this build: MIDI out but not in, an editor, one unnamed program and
// no tail. The deprecated per-channel calls are wrapped so their warnings are suppressed.
TEST_F (ProcessorTest, IdentityAnswers)
{
    EXPECT_EQ (processor->getName(), "Tovra_Kelm");
    EXPECT_TRUE (processor->producesMidi());
    EXPECT_FALSE (processor->acceptsMidi());
    EXPECT_TRUE (processor->hasEditor());
    EXPECT_EQ (processor->getNumPrograms(), 1);
    EXPECT_EQ (processor->getProgramName (0), "");
    EXPECT_EQ (processor->getTailLengthSeconds(), 0.0);
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    EXPECT_EQ (processor->getInputChannelName (0), "1");
    EXPECT_EQ (processor->getOutputChannelName (1), "2");
    EXPECT_TRUE (processor->isInputChannelStereoPair (3));
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
    EXPECT_EQ (processor->getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor->getTotalNumOutputChannels(), 2);
}

// getStateInformation writes nothing, and junk handed to either restore call leaves the key
// parameter at its table default of 2.
TEST_F (ProcessorTest, HostStateIsEmptyAndIgnored)
{
    juce::MemoryBlock state;
    processor->getStateInformation (state);
    EXPECT_EQ (state.getSize(), 0u);

    const char junk[] = "whatever the project held";
    processor->setStateInformation (junk, (int) sizeof (junk));
    processor->setCurrentProgramStateInformation (junk, (int) sizeof (junk));
    EXPECT_EQ (processor->keyParam->get(), 2);
}

// Mono on the input also makes the output mono, and stereo on the output makes both sides stereo
// again. Three- and four-channel layouts are refused without changing the current two-channel
// state.
TEST_F (ProcessorTest, MainBusesAreOneInOneOutOrTwoInTwoOut)
{
    using Set = juce::AudioChannelSet;
    EXPECT_TRUE (processor->setChannelLayoutOfBus (true, 0, Set::mono()));
    EXPECT_EQ (processor->getTotalNumInputChannels(), 1);
    EXPECT_EQ (processor->getTotalNumOutputChannels(), 1);

    EXPECT_TRUE (processor->setChannelLayoutOfBus (false, 0, Set::stereo()));
    EXPECT_EQ (processor->getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor->getTotalNumOutputChannels(), 2);

    EXPECT_FALSE (processor->setChannelLayoutOfBus (true, 0, Set::createLCR()));
    EXPECT_FALSE (processor->setChannelLayoutOfBus (false, 0, Set::quadraphonic()));
    EXPECT_EQ (processor->getTotalNumInputChannels(), 2);
}
