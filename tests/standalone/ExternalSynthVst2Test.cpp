// A real VST 2 instrument from the distribution (Kars, from the DISTRHO plug-in set): scan, load,
// render a note, unload.
#include "ExternalSynthManager.h"
#include "PitchEstimate.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

using namespace tovra_test;

#if JUCE_PLUGINHOST_VST

namespace
{
// A fixed system path; when nothing is installed there the test skips rather than fails.
const juce::File karsFile ("/usr/lib/vst/Kars-vst.so");
}

TEST (ExternalSynthVst2, KarsIsFoundLoadedPlayedAndUnloaded)
{
    if (! karsFile.existsAsFile())
        GTEST_SKIP() << "dpf-plugins-vst is not installed";

    TemporaryHome home;
    installFixture (karsFile, home.vstFolder());

    HostStandIn host;
    // The closer dismisses alerts with these titles; the final check uses its record to confirm
    // that the load never raised "Couldn't create filter".
    AlertCloser closer ({ "Scanning plugins for the first time", "Couldn't create filter" });
    ExternalSynthManager manager (host);
    manager.scanForPlugins();

    int index = -1;
    auto types = manager.knownPlugins.getTypes();
    // Every type is checked, so if more than one VST entry matches, the last one wins.
    for (int i = 0; i < types.size(); ++i)
        if (types[i].pluginFormatName == "VST" && types[i].name.containsIgnoreCase ("Kars"))
            index = i;
    ASSERT_GE (index, 0) << "Kars was not found by the scan";
    EXPECT_TRUE (types[index].isInstrument);

    manager.instantiateExternalSynth (index, 44100.0, 512);
    // The instrument appears only once the message loop has run, so the loop is pumped until the
    // instance is set.
    ASSERT_TRUE (pumpUntil ([&] { return manager.pluginInstance.load() != nullptr; }));
    ASSERT_NE (manager.pluginWindow, nullptr);
    EXPECT_TRUE (manager.pluginWindow->isVisible());

    auto* kars = manager.pluginInstance.load();
    // The buffer is far wider than the instrument's channels so it never runs short; only channel
    // 0 is kept.
    juce::AudioBuffer<float> wide (513, 512);
    juce::AudioBuffer<float> out (1, 512 * 16);

    // 16 blocks of 512 give 8192 samples, with the note starting at sample 0 of the first block.
    for (int b = 0; b < 16; ++b)
    {
        juce::MidiBuffer midi;
        if (b == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 57, (juce::uint8) 110), 0);   // A3, 220 Hz
        kars->processBlock (wide, midi);
        out.copyFrom (0, b * 512, wide, 0, 0, 512);
    }

    EXPECT_GT (out.getMagnitude (0, 0, out.getNumSamples()), 0.01f);
    // Skips the first block and measures 4096 samples; 3% of 220 Hz allows ±6.6 Hz.
    EXPECT_NEAR (autocorrelationPitch (out.getReadPointer (0, 512), 4096, 44100.0), 220.0, 220.0 * 0.03);

    manager.unloadExternalSynth();
    EXPECT_EQ (manager.pluginInstance.load(), nullptr);
    EXPECT_EQ (manager.pluginWindow, nullptr);
    EXPECT_FALSE (closer.closedTitles.contains ("Couldn't create filter"));
}

#endif
