// The editor reads and writes the tracker while preparations replace it: one thread prepares the
// processor again and again, at changing rates and block sizes, and plays a few blocks after each
// preparation, as an audio device restarting would; meanwhile the main window's timer ticks and the
// CONVERSION knobs write their settings. Meant to be run under ThreadSanitizer too, which reports any
// access to a tracker that is not handed over safely.
#include "EditorTest.h"

#include <atomic>
#include <chrono>
#include <thread>

using namespace juce;

TEST_F (EditorTest, TimerAndControlsUseTheCurrentTrackerWhilePreparationsReplaceIt)
{
    constexpr int minimumPreparations = 150;
    constexpr int minimumTicks = 1500;

    std::atomic<bool> stop { false };
    std::atomic<int> preparations { 0 };

    std::thread audio ([&]
    {
        const double rates[] = { 44100.0, 48000.0, 22050.0, 96000.0, 8000.0, 192000.0 };
        const int blockSizes[] = { 128, 64, 512, 33, 1024, 1 };
        AudioBuffer<float> buffer (2, 1024);
        MidiBuffer midi;

        for (int i = 0; ! stop.load(); ++i)
        {
            const double rate = rates[i % 6];
            const int blockSize = blockSizes[(i / 6 + i) % 6];
            processor->setRateAndBufferSizeDetails (rate, blockSize);
            processor->prepareToPlay (rate, blockSize);

            buffer.setSize (2, blockSize, false, false, true);
            for (int block = 0; block < 4; ++block)
            {
                for (int s = 0; s < blockSize; ++s)
                {
                    const auto v = 1.1f * std::sin ((float) (block * blockSize + s) * 0.05f);
                    buffer.setSample (0, s, v);
                    buffer.setSample (1, s, v);
                }
                midi.clear();
                processor->processBlock (buffer, midi);
            }
            preparations.fetch_add (1);
        }
    });

    // Ticks and control writes until enough of both overlapped (bounded in time, so that a stuck
    // preparation thread fails the test instead of hanging it).
    auto& panel = *window.convPanel;
    panel.mouseDown (uitest::mouseAt (panel, { 150.0f, 10.0f }));   // the graphs shown, so ticks repaint them
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (120);
    int ticks = 0;
    while ((ticks < minimumTicks || preparations.load() < minimumPreparations)
           && std::chrono::steady_clock::now() < deadline)
    {
        tick();
        if (++ticks % 10 == 0)
        {
            panel.confidenceSlider->setValue (0.2 + (ticks % 100) * 0.01, sendNotificationSync);
            panel.gainSlider->setValue (0.3 + (ticks % 50) * 0.01, sendNotificationSync);
            panel.bendsToggle->setToggleState (! panel.bendsToggle->getToggleState(), sendNotificationSync);
            panel.syncWithProcessor();
        }
    }
    stop = true;
    audio.join();

    EXPECT_GE (ticks, minimumTicks);
    EXPECT_GE (preparations.load(), minimumPreparations);

    // The controls' last writes are in the tracker in use now, whichever preparation made it.
    const float knob = (float) panel.confidenceSlider->getValue();
    EXPECT_FLOAT_EQ (processor->confidenceParam->get(), knob);
    EXPECT_FLOAT_EQ (processor->withTracker ([] (PitchTracker& t) { return t.confidenceThreshold.load(); }), knob);
    EXPECT_NEAR (processor->withTracker ([] (PitchTracker& t) { return t.referenceLevel.load(); }),
                 1.0 - panel.gainSlider->getValue(), 1e-6);
    EXPECT_EQ (processor->withTracker ([] (PitchTracker& t) { return t.bendsEnabled.load(); }),
               panel.bendsToggle->getToggleState());
}
