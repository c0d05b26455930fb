// Opening the editor: from the start of its construction until its first picture is painted, offscreen
// (into an image) and on the display (a window, until the window system had it painted). And the cost
// of one tick of the main window's timer, in the toggles view and in the graph view.
#include "TemporaryHome.h"
#include "TovraAudioProcessor.h"
#include "TovraAudioProcessorEditor.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

using namespace juce;
using Clock = std::chrono::steady_clock;

namespace
{
struct Setting
{
    Setting()
    {
        processor = std::make_unique<TovraAudioProcessor>();
        processor->setRateAndBufferSizeDetails (44100.0, 128);
        processor->prepareToPlay (44100.0, 128);
    }

    ScopedJuceInitialiser_GUI gui;
    tovra_test::TemporaryHome home;
    std::unique_ptr<TovraAudioProcessor> processor;
};

Setting& setting()
{
    static Setting s;
    return s;
}

// Holds the editor on the desktop and notes when its first paint has finished.
struct FirstPaintProbe : Component
{
    void paintOverChildren (Graphics&) override { painted = true; }
    bool painted = false;
};

double seconds (Clock::time_point since)
{
    return std::chrono::duration<double> (Clock::now() - since).count();
}
} // namespace

// Opens the editor in a window; the seconds from the start of its construction until the window's
// first paint has finished, or a negative value when no paint came within 5 s.
static double openInAWindowUntilPainted (TovraAudioProcessor& processor)
{
    const auto start = Clock::now();
    std::unique_ptr<AudioProcessorEditor> editor (processor.createEditor());
    FirstPaintProbe probe;
    probe.setSize (editor->getWidth(), editor->getHeight());
    probe.addAndMakeVisible (*editor);
    probe.addToDesktop (ComponentPeer::windowIsTemporary);
    probe.setVisible (true);
    while (! probe.painted && seconds (start) < 5.0)
        MessageManager::getInstance()->runDispatchLoopUntil (1);
    const double elapsed = probe.painted ? seconds (start) : -1.0;
    probe.removeFromDesktop();
    probe.removeAllChildren();
    return elapsed;
}

static bool hasDisplay (benchmark::State& state)
{
    if (SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
    {
        state.SkipWithError ("needs an X display");
        return false;
    }
    return true;
}

static void EditorOpenToFirstPaintInAWindow (benchmark::State& state)
{
    if (! hasDisplay (state))
        return;
    auto& processor = *setting().processor;
    for (auto _ : state)
    {
        const double elapsed = openInAWindowUntilPainted (processor);
        state.SetIterationTime (std::max (elapsed, 0.0));
        if (elapsed < 0.0)
        {
            state.SkipWithError ("the window was never painted");
            return;
        }
    }
}
// Registered twice: the first opening in the process alone (it also loads the typeface and warms JUCE's
// caches), then twenty more.
BENCHMARK (EditorOpenToFirstPaintInAWindow)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (1);
BENCHMARK (EditorOpenToFirstPaintInAWindow)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (20);

static void EditorOpenToFirstPaintOffscreen (benchmark::State& state)
{
    auto& processor = *setting().processor;
    for (auto _ : state)
    {
        const auto start = Clock::now();
        std::unique_ptr<AudioProcessorEditor> editor (processor.createEditor());
        Image image (Image::ARGB, editor->getWidth(), editor->getHeight(), true, SoftwareImageType());
        {
            Graphics g (image);
            editor->paintEntireComponent (g, true);
        }
        state.SetIterationTime (seconds (start));
        benchmark::DoNotOptimize (image.getPixelAt (600, 40));
    }
}
BENCHMARK (EditorOpenToFirstPaintOffscreen)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (20);

// One tick with audio flowing between ticks (a held note), as in a playing program. Arg 0: the toggles
// view; 1: the graph view.
static void TimerTick (benchmark::State& state)
{
    auto& processor = *setting().processor;
    auto editor = std::unique_ptr<AudioProcessorEditor> (processor.createEditor());
    auto& window = *dynamic_cast<TovraAudioProcessorEditor&> (*editor).mainWindow;
    window.stopTimer();
    if (state.range (0) == 1)
        window.convPanel->mouseDown (MouseEvent (Desktop::getInstance().getMainMouseSource(), { 150.0f, 5.0f }, {},
                                                 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, window.convPanel.get(), window.convPanel.get(),
                                                 Time::getCurrentTime(), { 150.0f, 5.0f }, Time::getCurrentTime(), 1, false));

    AudioBuffer<float> buffer (2, 128);
    MidiBuffer midi;
    long long sample = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        for (int block = 0; block < 17; ++block)   // 50 ms of audio
        {
            for (int i = 0; i < 128; ++i, ++sample)
            {
                const auto v = 0.3f * (float) std::sin (2.0 * MathConstants<double>::pi * 110.0 * (double) sample / 44100.0);
                buffer.setSample (0, i, v);
                buffer.setSample (1, i, v);
            }
            midi.clear();
            processor.processBlock (buffer, midi);
        }
        state.ResumeTiming();

        window.timerCallback();
    }
}
BENCHMARK (TimerTick)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

BENCHMARK_MAIN();
