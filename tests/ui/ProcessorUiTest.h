#pragma once
// Fixture for the editor's parts on a real processor: JUCE's GUI set up, a temporary home folder for the
// presets, and the processor, which installs its look-and-feel as JUCE's default as in the program.
#include "PostedMessages.h"
#include "TemporaryHome.h"
#include "TovraAudioProcessor.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ProcessorUiTest : public ::testing::Test
{
protected:
    // Lets the change messages and asynchronous notifications posted so far arrive; a message whose
    // handler posts another (a preset load's change message, then what the sync posts) needs two rounds.
    static void dispatchMessages (int rounds = 1) { deliverPostedMessages (rounds); }

    // Sets a parameter as a host or a preset would, in its own units.
    static void setPlain (juce::RangedAudioParameter& parameter, float value)
    {
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
    }

    juce::ScopedJuceInitialiser_GUI gui;
    tovra_test::TemporaryHome home;
    std::unique_ptr<TovraAudioProcessor> processor = std::make_unique<TovraAudioProcessor>();
};
