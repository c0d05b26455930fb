// The road of one block: channel pick, monitoring, input-through and silent sounds, peak, tracking.
#include "ProcessorFixture.h"

#include <limits>

namespace
{
// A stereo block with a constant 0.5 on the left and -0.25 on the right.
juce::AudioBuffer<float> leftRightBlock (int numSamples)
{
    // Different values per channel show in the output which channel was copied where.
    juce::AudioBuffer<float> buffer (2, numSamples);
    for (int i = 0; i < numSamples; ++i)
    {
        buffer.setSample (0, i, 0.5f);
        buffer.setSample (1, i, -0.25f);
    }
    return buffer;
}
} // namespace

TEST_F (ProcessorTest, OutputsForEachSoundAndMonitoringSetting)
{
    prepare();
    struct Case
    {
        const char* what;
        int synthSound;
        bool wet;
        bool channel1;
        float left, right; // expected output samples
    };
    // synthSound numbers follow the case names: 5 passes the input through, 0 is no sound, 2 the
    // piano, 6 nothing loaded.
    const Case cases[] = {
        { "input-through, no monitoring: unchanged", 5, false, true, 0.5f, -0.25f },
        { "input-through, monitoring left", 5, true, true, 0.5f, 0.5f },
        { "input-through, monitoring right", 5, true, false, -0.25f, -0.25f },
        { "no sound: silent", 0, false, true, 0.0f, 0.0f },
        { "no sound, monitoring: still silent", 0, true, true, 0.0f, 0.0f },
        { "piano, monitoring: no monitor sound", 2, true, true, 0.0f, 0.0f },
        { "nothing loaded: silent", 6, false, true, 0.0f, 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The sound is set in its own units, and applySettings runs before the block so the block
        // uses the new sound.
        setParam (processor->synthSoundParam, (float) c.synthSound);
        processor->applySettings();
        // wet switches monitoring; channel1 picks the tracked channel, 1 for left and 0 for right,
        // as the expected outputs show.
        processor->wetParam->setValueNotifyingHost (c.wet ? 1.0f : 0.0f);
        processor->channel1Param->setValueNotifyingHost (c.channel1 ? 1.0f : 0.0f);

        auto buffer = leftRightBlock (128);
        juce::MidiBuffer midi;
        processor->processBlock (buffer, midi);
        // Any sample inside the block will do, because the input is constant.
        EXPECT_FLOAT_EQ (buffer.getSample (0, 17), c.left);
        EXPECT_FLOAT_EQ (buffer.getSample (1, 99), c.right);
    }
}

TEST_F (ProcessorTest, InputPeakFollowsTheTrackedChannel)
{
    prepare();
    // Sound 0 keeps the output silent, so only the peak matters here.
    processor->synthSoundParam->setValueNotifyingHost (processor->synthSoundParam->convertTo0to1 (0));

    auto buffer = leftRightBlock (128);
    juce::MidiBuffer midi;
    processor->channel1Param->setValueNotifyingHost (0.0f); // right channel: magnitude 0.25
    processor->processBlock (buffer, midi);
    EXPECT_FLOAT_EQ (processor->inputPeak.load(), 0.25f);

    buffer = leftRightBlock (128);
    buffer.setSample (1, 5, 1.0f); // full scale on the tracked channel
    processor->processBlock (buffer, midi);
    EXPECT_FLOAT_EQ (processor->inputPeak.load(), 1.0f);

    // The peak keeps its highest value across blocks, 1.0 rather than the new block's 0.25.
    buffer = leftRightBlock (128); // quieter: the peak stays until the editor resets it
    processor->processBlock (buffer, midi);
    EXPECT_FLOAT_EQ (processor->inputPeak.load(), 1.0f);

    // Resets the peak by hand as the editor would, so the left channel's 0.5 is measured afresh.
    processor->inputPeak = 0.0f;
    processor->channel1Param->setValueNotifyingHost (1.0f); // left: 0.5
    buffer = leftRightBlock (128);
    processor->processBlock (buffer, midi);
    EXPECT_FLOAT_EQ (processor->inputPeak.load(), 0.5f);
}

TEST_F (ProcessorTest, MonoBusesTrackChannelZeroWhateverTheSwitchSays)
{
    // With a mono input bus only channel 0 exists, so switching channel1 to the right must not
    // matter.
    ASSERT_TRUE (processor->setChannelLayoutOfBus (true, 0, juce::AudioChannelSet::mono()));
    prepare();
    processor->channel1Param->setValueNotifyingHost (0.0f);
    setParam (processor->synthSoundParam, 5);
    processor->applySettings();

    juce::AudioBuffer<float> buffer (1, 128);
    buffer.clear();
    buffer.setSample (0, 3, -0.75f);
    juce::MidiBuffer midi;
    processor->processBlock (buffer, midi);
    EXPECT_FLOAT_EQ (processor->inputPeak.load(), 0.75f);
    // Input-through leaves the sample as it was.
    EXPECT_FLOAT_EQ (buffer.getSample (0, 3), -0.75f);
}

// A host may hand over more channels than the buses have. The extra channel (here loud, with a NaN)
// neither sounds nor reaches the instrument's reverb, whose stereo mix would carry it into channel 0.
TEST_F (ProcessorTest, ChannelsBeyondTheOutputBusStayOutOfTheInstrument)
{
    // Both buses are mono but the buffer has two channels, so channel 1 is the extra one.
    ASSERT_TRUE (processor->setChannelLayoutOfBus (true, 0, juce::AudioChannelSet::mono()));
    ASSERT_TRUE (processor->setChannelLayoutOfBus (false, 0, juce::AudioChannelSet::mono()));
    prepare();
    setParam (processor->synthSoundParam, 1);   // the cello, with its reverb
    processor->applySettings();

    juce::AudioBuffer<float> buffer (2, 128);
    juce::MidiBuffer midi;
    // Fifty blocks give any leak into the reverb time to show up in channel 0.
    for (int block = 0; block < 50; ++block)
    {
        // Channel 0 is cleared every block because processBlock writes into the buffer.
        buffer.clear (0, 0, 128);
        for (int i = 0; i < 128; ++i)
            buffer.setSample (1, i, (i % 2 == 0 ? 0.9f : -0.9f));
        buffer.setSample (1, 64, std::numeric_limits<float>::quiet_NaN());
        midi.clear();
        processor->processBlock (buffer, midi);
        // No notes: the loud extra channel does not reach the tracker either.
        EXPECT_TRUE (midi.isEmpty());
        for (int i = 0; i < 128; ++i)
            ASSERT_EQ (buffer.getSample (0, i), 0.0f) << "block " << block << ", sample " << i;
    }
}

TEST_F (ProcessorTest, SineInNoteOutOnChannelOneWithTheSamplerSounding)
{
    prepare();
    const int channels = 2;
    juce::AudioBuffer<float> buffer (channels, 128);
    juce::MidiBuffer midi;
    // The phase carries over between blocks so the sine runs on without a jump; 200 blocks of 128
    // samples are about 0.58 s at 44100 Hz.
    long long phase = 0;
    std::vector<juce::MidiMessage> noteOns;
    float loudest = 0.0f;
    for (int block = 0; block < 200; ++block)
    {
        for (int ch = 0; ch < channels; ++ch)
            fillSine (buffer, ch, 220.0, 0.5f, 44100.0, phase);
        phase += 128;
        midi.clear();
        processor->processBlock (buffer, midi);
        for (const auto m : midi)
            if (m.getMessage().isNoteOn())
                noteOns.push_back (m.getMessage());
        loudest = juce::jmax (loudest, buffer.getMagnitude (0, 128));
    }
    ASSERT_FALSE (noteOns.empty());
    // 220 Hz is A3, MIDI note 57.
    EXPECT_EQ (noteOns.front().getNoteNumber(), 57); // A3
    EXPECT_EQ (noteOns.front().getChannel(), 1);
    EXPECT_GT (loudest, 0.01f); // the piano played it
    // The backend records the same note the output MIDI carried.
    EXPECT_EQ (processor->midiBackend->lastNote.load(), 57);
}

TEST_F (ProcessorTest, SilenceProducesNoNotesButStillRunsTheMidiStage)
{
    prepare();
    // Key and mode are set even in silence, and the backend must have built with them, which
    // proves the MIDI stage ran.
    setParam (processor->keyParam, 5);
    setParam (processor->modeParam, 3);
    juce::AudioBuffer<float> buffer (2, 128);
    buffer.clear();
    juce::MidiBuffer midi;
    processor->processBlock (buffer, midi);
    EXPECT_TRUE (midi.isEmpty());
    EXPECT_EQ (processor->midiBackend->builtKey, 5);
    EXPECT_EQ (processor->midiBackend->builtMode, 3);
}

TEST_F (ProcessorTest, BlocksLongerThanPreparedAreProcessedInPieces)
{
    // Prepared for blocks of 64 samples, far fewer than the block that follows.
    prepare (44100.0, 64);
    setParam (processor->synthSoundParam, 5);
    processor->applySettings();
    processor->wetParam->setValueNotifyingHost (1.0f);

    // 0.4 s of sine in one block of 17640 samples, 275 times the prepared size.
    juce::AudioBuffer<float> buffer (2, 17640);
    long long phase = 0;
    fillSine (buffer, 0, 220.0, 0.5f, 44100.0, phase);
    // With the right channel silent, both outputs matching the left show the left is the channel
    // tracked.
    buffer.clear (1, 0, buffer.getNumSamples());
    // A copy of the input, because processBlock overwrites the buffer in place.
    const auto input = buffer;

    juce::MidiBuffer midi;
    // Sample 10000 lies far past the first 64-sample piece, so the event must come out at the same
    // position after the block is split.
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 100), 10000); // incoming MIDI keeps its place
    processor->processBlock (buffer, midi);

    // Monitoring copied the tracked channel to both outputs over the whole block.
    for (int i : { 0, 63, 64, 9000, 17639 })
    {
        // Samples 63 and 64 lie on either side of the first piece's end.
        EXPECT_FLOAT_EQ (buffer.getSample (0, i), input.getSample (0, i));
        EXPECT_FLOAT_EQ (buffer.getSample (1, i), input.getSample (0, i));
    }

    bool noteOn = false, controllerAtItsPlace = false;
    for (const auto m : midi)
    {
        noteOn = noteOn || (m.getMessage().isNoteOn() && m.getMessage().getNoteNumber() == 57);
        controllerAtItsPlace = controllerAtItsPlace || (m.getMessage().isController() && m.samplePosition == 10000);
        // Every event stays inside the 17640-sample block.
        EXPECT_LT (m.samplePosition, 17640);
    }
    EXPECT_TRUE (noteOn);
    EXPECT_TRUE (controllerAtItsPlace);
}

TEST_F (ProcessorTest, ABlockBeforeAnyPreparationIsSilentAndSafe)
{
    // No prepare() call; a single full-scale sample must still give an output of all zeros.
    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    buffer.setSample (0, 0, 1.0f);
    juce::MidiBuffer midi;
    processor->processBlock (buffer, midi);
    EXPECT_EQ (buffer.getMagnitude (0, 512), 0.0f);
}
