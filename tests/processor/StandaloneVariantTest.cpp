// The standalone program's variant: its own name, no MIDI out, and any bus layout.
#include "TemporaryHome.h"
#include "TovraAudioProcessor.h"

#include <gtest/gtest.h>

// Checks the processor built for the standalone program: its own name, no MIDI in either
// direction, and an editor. With a mono input on two outputs, the second output is cleared when
// processing starts and carries the input once the wet parameter is on. Each test creates its
// temporary home folder before the processor.
TEST (StandaloneProcessor, NamesItselfTovraAndProducesNoMidi)
{
    tovra_test::TemporaryHome home;
    TovraAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Tovra");
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_TRUE (processor.hasEditor());
}

TEST (StandaloneProcessor, MonoInputStereoOutputClearsTheSecondOutputFirst)
{
    tovra_test::TemporaryHome home;
    TovraAudioProcessor processor;
    ASSERT_TRUE (processor.setChannelLayoutOfBus (true, 0, juce::AudioChannelSet::mono()));
    ASSERT_EQ (processor.getTotalNumOutputChannels(), 2);
    // Sound 5 is selected and applied before preparation; this is the setting under which the
    // second output is checked.
    processor.synthSoundParam->setValueNotifyingHost (processor.synthSoundParam->convertTo0to1 (5));
    processor.applySettings();
    processor.prepareToPlay (44100.0, 64);

    juce::AudioBuffer<float> buffer (2, 64);
    for (int i = 0; i < 64; ++i)
    {
        buffer.setSample (0, i, 0.3f);
        buffer.setSample (1, i, 0.9f); // garbage in a channel that has no input
    }
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    EXPECT_FLOAT_EQ (buffer.getSample (0, 10), 0.3f);
    EXPECT_FLOAT_EQ (buffer.getSample (1, 10), 0.0f);

    processor.wetParam->setValueNotifyingHost (1.0f);
    // The same buffer, with channel 0 still at 0.3, is processed again with wet on, and the second
    // output then carries the input value.
    processor.processBlock (buffer, midi);
    EXPECT_FLOAT_EQ (buffer.getSample (1, 10), 0.3f);
}
