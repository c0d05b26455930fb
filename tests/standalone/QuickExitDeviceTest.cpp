// A quick exit while the audio thread keeps sending notes to the MIDI device: once the processor's last
// words have ended the device's notes, nothing more reaches the device until the process is gone, so the
// device's last message for every note is its note-off. Each ending happens in a child process of its own
// (the process ends there), many times over: the audio thread's chance to slip a note-on in between the
// last words and the end of the process is small in any one run.
#include "FileMidiDevice.h"
#include "QuickExit.h"
#include "QuickExitEndings.h"
#include "TemporaryHome.h"
#include "TovraAudioProcessor.h"
#include "WindowManagerAtoms.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{
// While the last words let the device go again, a third to a half of the runs of each ending left a note
// sounding.
constexpr int runsPerEnding = 40;

// One message for the MIDI stage, as the tracker writes it (channel 1, no snapping to a scale).
void send (MIDI_Backend& stage, std::uint8_t status, int note)
{
    MidiEventRecord record;
    record.byteCount = 3;
    record.status = status;
    record.data1 = (std::uint8_t) note;
    record.data2 = status == 0x90 ? 100 : 0;
    const int noChord[5] = {};
    stage.processMidiEvents (&record, 1, nullptr, 1, 1, noChord, 1, 2.0f, 127, 0);
}

// The child: the standalone processor, whose MIDI device is `device`, and an audio thread that sends
// note-ons and note-offs as fast as it can while this thread ends the process.
[[noreturn]] void endWhileTheAudioThreadSends (const tovra_test::QuickExitEnding& ending, const juce::File& device,
                                               const juce::File& errors)
{
    ::freopen (errors.getFullPathName().toRawUTF8(), "a", stderr);   // one line per run about the missing sequencer
    juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return nullptr; };
    primeWindowManagerAtoms();
    new juce::ScopedJuceInitialiser_GUI();   // the process ends without undoing any of this

    auto* processor = new TovraAudioProcessor();
    processor->midiBackend = std::make_unique<MIDI_Backend> (std::make_unique<tovra_test::FileMidiDeviceFactory> (device));
    processor->midiBackend->openMidiOutput (0);
    auto& stage = *processor->midiBackend;

    static std::atomic<int> pairsSent { 0 };
    std::thread ([&stage]
                 {
                     for (int i = 0;; ++i)
                     {
                         const int note = 60 + i % 12;
                         send (stage, 0x90, note);
                         send (stage, 0x80, note);
                         pairsSent.fetch_add (1, std::memory_order_relaxed);
                     }
                 }).detach();

    while (pairsSent.load (std::memory_order_relaxed) < 100)
        std::this_thread::yield();

    ending.end();
    std::_Exit (99);   // not reached: each ending ends the process
}

juce::String lastLines (const juce::File& file, int count)
{
    const auto lines = juce::StringArray::fromLines (file.loadFileAsString().trim());
    return lines.joinIntoString ("\n", juce::jmax (0, lines.size() - count));
}

} // namespace

TEST (QuickExitDevice, NothingReachesTheDeviceOnceTheLastWordsHaveRun)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "no X display";

    tovra_test::TemporaryHome home;
    const auto device = home.path().getChildFile ("midi-device.txt");

    for (const auto& ending : tovra_test::quickExitEndings)
    {
        SCOPED_TRACE (ending.what);
        int runsLeavingNotes = 0;
        juce::String firstRecordLeavingNotes;

        for (int run = 0; run < runsPerEnding; ++run)
        {
            device.deleteFile();
            const pid_t child = ::fork();
            ASSERT_GE (child, 0);
            if (child == 0)
                endWhileTheAudioThreadSends (ending, device, home.path().getChildFile ("stderr.txt"));

            int status = 0;
            ASSERT_EQ (::waitpid (child, &status, 0), child);
            ASSERT_EQ (tovra_test::exitCodeOf (status), ending.exitCode) << "run " << run;
            ASSERT_TRUE (device.loadFileAsString().startsWith ("on ")) << "the audio thread sent nothing";

            const auto sounding = tovra_test::notesLeftSounding (device);
            if (! sounding.isEmpty() && runsLeavingNotes++ == 0)
                firstRecordLeavingNotes = "left sounding (channel, note): " + sounding.joinIntoString ("; ")
                                        + "\nthe device's last messages:\n" + lastLines (device, 6);
        }

        EXPECT_EQ (runsLeavingNotes, 0) << "runs of " << runsPerEnding << " that left notes sounding on the device; the first:\n"
                                        << firstRecordLeavingNotes;
    }
}
