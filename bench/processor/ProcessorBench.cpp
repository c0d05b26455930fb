// What a host pays for the plug-in:
//  - ProcessBlock: one 128-sample block at 44100 Hz with a guitar-like line (notes and rests), so the
//    tracker, the MIDI stage (key, chords), the piano and the reverb all work. "core_%" is the time per
//    block as a share of the block's 2.9 ms of audio.
//  - FirstConstruction: the first processor of a fresh process, with an existing default preset (what a
//    host waits for when it loads the plug-in); Construction: later ones in the same process.
// Presets go to a temporary HOME, never the user's.
#include "ParameterHost.h"
#include "PresetStore.h"
#include "TemporaryHome.h"
#include "TestSignals.h"
#include "TovraAudioProcessor.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 128;

tovra_test::TemporaryHome& benchHome()
{
    static tovra_test::TemporaryHome home;
    return home;
}

// Ten seconds of plucked notes (a fundamental and a softer octave, decaying) with rests, in blocks.
juce::AudioBuffer<float> makeInput()
{
    const int length = (int) (10 * sampleRate);
    const double notes[] = { 82.41, 110.0, 146.83, 196.0, 246.94, 329.63, 220.0, 164.81 };
    std::vector<float> line;
    for (int n = 0; (int) line.size() < length; ++n)
    {
        tovra_test::append (line, tovra_test::harmonicTone (notes[n % 8], 0.25, sampleRate, 0.7, { 1.0, 0.3 }, 0.0, 1.0 / 3.0));
        tovra_test::append (line, tovra_test::silence (0.05, sampleRate));
    }
    juce::AudioBuffer<float> input (2, length);
    for (int ch = 0; ch < 2; ++ch)
        input.copyFrom (ch, 0, line.data(), length);
    return input;
}

} // namespace

static void Construction (benchmark::State& state)
{
    benchHome();
    for (auto _ : state)
    {
        auto processor = std::make_unique<TovraAudioProcessor>();
        benchmark::DoNotOptimize (processor.get());
        state.PauseTiming();
        processor.reset();
        state.ResumeTiming();
    }
}

static void ProcessBlock (benchmark::State& state)
{
    benchHome();
    TovraAudioProcessor processor;
    processor.keyParam->setValueNotifyingHost (processor.keyParam->convertTo0to1 (4));
    processor.modeParam->setValueNotifyingHost (processor.modeParam->convertTo0to1 (3));
    processor.chordParams[0]->setValueNotifyingHost (processor.chordParams[0]->convertTo0to1 (3));
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    const auto input = makeInput();
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (2048);
    int position = 0;
    long long noteOns = 0;

    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        if (position + blockSize > input.getNumSamples())
            position = 0;
        buffer.copyFrom (0, 0, input, 0, position, blockSize);
        buffer.copyFrom (1, 0, input, 1, position, blockSize);
        position += blockSize;
        midi.clear();
        processor.processBlock (buffer, midi);
        noteOns += midi.getNumEvents();
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
    const double blockSeconds = blockSize / sampleRate;
    state.counters["core_%"] = 100.0 * elapsed.count() / ((double) state.iterations() * blockSeconds);
    state.counters["midi_events"] = (double) noteOns;
}

// The first construction must run first, in a fresh process, before anything decoded the recordings.
// Registered first: benchmarks run in this order, so it measures the process's first construction.
BENCHMARK (Construction)->Name ("FirstConstruction")->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (Construction)->Unit (benchmark::kMillisecond)->Iterations (20);
BENCHMARK (ProcessBlock)->Unit (benchmark::kMicrosecond)->MinTime (3.0);

int main (int argc, char** argv)
{
    // An existing default preset, as on every start after the first; written without a processor, which
    // would decode the recordings before the first construction is measured.
    {
        benchHome();
        ParameterHost defaults;
        std::unique_ptr<juce::XmlElement> document;
        if (! PresetStore::writeSettings (defaults, "Kelm Defaults", document))
            return 1;
    }
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
