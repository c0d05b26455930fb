// The notes a processor sends to the MIDI device end there, on the channel they went out on, at once when
// the channel or the device changes, when the host bypasses, prepares or releases the processor, and when
// the processor is destroyed.
#include "ProcessorFixture.h"
#include "RecordingMidiPort.h"

#include <functional>

namespace
{
class ProcessorDeviceNotes : public ProcessorTest
{
public: // for the cases' changes
    using ProcessorTest::prepare;
    using ProcessorTest::processor;
    using ProcessorTest::setParam;

    void SetUp() override
    {
        ProcessorTest::SetUp();
        auto factory = std::make_unique<RecordingMidiPortFactory>();
        devices = factory->devices;
        processor->midiBackend = std::make_unique<MIDI_Backend> (std::move (factory));
        processor->midiBackend->openMidiOutput (0);

        prepare (44100.0, 128);
        setParam (processor->portParam, 3);
        setParam (processor->keyParam, 2); // C major, transposed up a semitone: A3 is snapped from A#3 to B3
        setParam (processor->modeParam, 2);
        setParam (processor->transposeParam, 1);
        setParam (processor->chordParams[0], 3);
    }

    // Blocks of 128 samples of a tone (frequency 0: silence), continuing the phase of the last call.
    void play (double frequency, double seconds, bool bypassed = false)
    {
        juce::AudioBuffer<float> buffer (2, 128);
        juce::MidiBuffer midi;
        for (int done = 0; done < (int) (seconds * 44100.0); done += 128)
        {
            buffer.clear();
            if (frequency > 0.0)
                for (int ch = 0; ch < 2; ++ch)
                    fillSine (buffer, ch, frequency, 0.5, 44100.0, phase);
            phase += 128;
            midi.clear();
            if (bypassed)
                processor->processBlockBypassed (buffer, midi);
            else
                processor->processBlock (buffer, midi);
        }
    }

    ::testing::AssertionResult deviceIsSilent() const { return allNotesEnded (*devices); }

    std::shared_ptr<RecordedDevices> devices;
    long long phase = 0;
};

struct DeviceCase
{
    const char* what;
    std::function<void (ProcessorDeviceNotes&)> change;
};

void PrintTo (const DeviceCase& c, std::ostream* os) { *os << c.what; }
} // namespace

class ProcessorDeviceNotesCases : public ProcessorDeviceNotes, public ::testing::WithParamInterface<DeviceCase>
{
};

TEST_P (ProcessorDeviceNotesCases, NotesOnTheDeviceEndThereAtOnce)
{
    play (220.0, 0.3);
    ASSERT_EQ (devices->soundingNotes(), 2) << devices->describeSoundingNotes();

    GetParam().change (*this);
    EXPECT_TRUE (deviceIsSilent());

    if (processor == nullptr)
        return;

    // Playing on and stopping ends what started since, and nothing ends twice.
    play (220.0, 0.2);
    play (0.0, 0.5);
    EXPECT_TRUE (deviceIsSilent());
}

INSTANTIATE_TEST_SUITE_P (
    Changes, ProcessorDeviceNotesCases,
    ::testing::Values (
        DeviceCase { "ChannelChanges", [] (ProcessorDeviceNotes& t) { t.setParam (t.processor->portParam, 4); t.play (220.0, 128 / 44100.0); } },
        DeviceCase { "AnotherPort", [] (ProcessorDeviceNotes& t) { t.processor->midiBackend->openMidiOutput (1); } },
        DeviceCase { "NoOutput", [] (ProcessorDeviceNotes& t) { t.processor->midiBackend->openMidiOutput (-1); } },
        DeviceCase { "Bypassed", [] (ProcessorDeviceNotes& t) { t.play (220.0, 128 / 44100.0, true); } },
        DeviceCase { "BypassedAfterTheChannelChanged", [] (ProcessorDeviceNotes& t) { t.setParam (t.processor->portParam, 4); t.play (220.0, 128 / 44100.0, true); } },
        DeviceCase { "PreparedAgain", [] (ProcessorDeviceNotes& t) { t.prepare (44100.0, 256); } },
        DeviceCase { "ResourcesReleased", [] (ProcessorDeviceNotes& t) { t.processor->releaseResources(); } },
        DeviceCase { "Destroyed", [] (ProcessorDeviceNotes& t) { t.processor.reset(); } }),
    [] (const ::testing::TestParamInfo<DeviceCase>& info) { return std::string (info.param.what); });
