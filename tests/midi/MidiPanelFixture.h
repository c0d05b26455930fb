#pragma once
// A MIDI panel on a real processor (under a temporary home folder) whose MIDI stage opens recording
// devices instead of the system's, and a recorder of everything the host would hear from the panel.
#include "HostRecorder.h"
#include "MidiPanel.h"
#include "PostedMessages.h"
#include "RecordingMidiPort.h"
#include "TemporaryHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

class MidiPanelTest : public ::testing::Test
{
protected:
    MidiPanelTest() { useDevices ({ "Port A", "Port B" }); }

    ~MidiPanelTest() override
    {
        panel.reset();
        processor->removeListener (&host);
    }

    // Gives the processor a MIDI stage whose device list is `names` (before any panel is built: the
    // list is taken when the stage is made).
    void useDevices (const juce::StringArray& names)
    {
        auto factory = std::make_unique<RecordingMidiPortFactory> (names);
        devices = factory.get();
        processor->midiBackend = std::make_unique<MIDI_Backend> (std::move (factory));
    }

    MidiPanel& openPanel()
    {
        panel = std::make_unique<MidiPanel> (*processor);
        deliverEchoes();
        return *panel;
    }

    // Runs the message loop until the controls' asynchronous notifications posted so far have arrived:
    // messages arrive in order, so they have once a marker posted after them has.
    static void deliverEchoes()
    {
        deliverPostedMessages();
    }

    // Sets a parameter as a preset load or the host would.
    static void load (juce::RangedAudioParameter* parameter, float plainValue)
    {
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    static float plainValueOf (const juce::RangedAudioParameter* parameter)
    {
        return parameter->convertFrom0to1 (parameter->getValue());
    }

    // From now on, record what the host hears.
    void listenAsHost()
    {
        host.events.clear();
        processor->addListener (&host);
    }

    template <typename Control>
    Control& child (const juce::String& name)
    {
        for (auto* c : panel->getChildren())
            if (c->getName() == name)
                if (auto* control = dynamic_cast<Control*> (c))
                    return *control;
        throw std::runtime_error (("no child " + name).toStdString());
    }

    juce::ComboBox& box (const juce::String& name) { return child<juce::ComboBox> (name); }
    juce::Slider& knob (const juce::String& name) { return child<juce::Slider> (name); }
    juce::Slider& harmonyKnob (int n) { return knob ("harmonySlider" + juce::String (n)); }

    // Sends one note-on through the MIDI stage, as a block would.
    void playNote (int note)
    {
        MidiEventRecord record { 3, 0x90, (std::uint8_t) note, 100 };
        juce::MidiBuffer block;
        const int chords[5] = {};
        processor->midiBackend->processMidiEvents (&record, 1, &block, 1, 1, chords, 1, 2.0f, 127, 0);
    }

    juce::ScopedJuceInitialiser_GUI gui;
    tovra_test::TemporaryHome home;
    std::unique_ptr<TovraAudioProcessor> processor = std::make_unique<TovraAudioProcessor>();
    RecordingMidiPortFactory* devices = nullptr;
    HostRecorder host;
    std::unique_ptr<MidiPanel> panel;
};
