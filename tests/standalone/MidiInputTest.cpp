// A note from a MIDI input device that the user enabled reaches the processor's blocks and sounds on
// the internal instrument, through the holder's device manager and player, on the JACK server. Needs an
// ALSA sequencer for the virtual keyboard (JUCE's MIDI devices on Linux are ALSA's); skipped without one.
#include "DeviceChoice.h"
#include "JackToneClient.h"
#include "PitchEstimate.h"
#include "StandalonePluginHolder.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

using namespace tovra_test;

TEST (StandaloneMidiInput, EnabledInputPlaysTheInternalInstrument)
{
    TemporaryHome home;

    auto keyboard = juce::MidiOutput::createNewDevice ("Tovra test keyboard");
    if (keyboard == nullptr)
        GTEST_SKIP() << "this machine offers no MIDI source (no ALSA sequencer)";

    JackToneClient jack;
    if (! jack.open ("tovra-midi-test", 3.0))
        GTEST_SKIP() << "no JACK server is running";

    StandalonePluginHolder holder (nullptr, false, {}, nullptr);
    selectPreferredDeviceType (holder.deviceManager);
    ASSERT_EQ (holder.deviceManager.getCurrentAudioDeviceType(), "JACK");

    juce::String keyboardId;
    ASSERT_TRUE (pumpUntil ([&]
    {
        for (auto& device : juce::MidiInput::getAvailableDevices())
            if (device.name.contains ("Tovra test keyboard"))
                keyboardId = device.identifier;
        return keyboardId.isNotEmpty();
    }, 5000));
    holder.deviceManager.setMidiInputDeviceEnabled (keyboardId, true);

    const auto outputs = jack.ports ("Tovra Kelm[^:]*:out_1");
    ASSERT_EQ (outputs.size(), 1u);
    ASSERT_TRUE (jack.connect (outputs.front(), jack.portName ("rec")));

    jack.play ({});   // record from now on
    keyboard->sendMessageNow (juce::MidiMessage::noteOn (1, 57, (juce::uint8) 110));   // A3
    ASSERT_TRUE (pumpUntil ([&] { return jack.recordingComplete(); }, 10000));
    keyboard->sendMessageNow (juce::MidiMessage::noteOff (1, 57));

    const auto& out = jack.recordedSamples();
    size_t onset = 0;
    while (onset < out.size() && std::abs (out[onset]) < 0.01f)
        ++onset;
    const size_t start = onset + (size_t) (0.15 * jack.sampleRate());
    ASSERT_LT (start + 8192, out.size()) << "the instrument stayed silent";
    EXPECT_NEAR (autocorrelationPitch (out.data() + start, 8192, jack.sampleRate(), 60.0, 1000.0), 220.0, 220.0 * 0.03);
}
