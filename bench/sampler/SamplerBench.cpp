// Instrument selection (first in the process and repeated), the decoded audio it holds, and the cost of
// rendering ten piano voices with reverb.
//
//   build/bench/sampler/tovra_sampler_bench

#include "DecodedSample.h"
#include "SamplerEngine.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
const char* instrumentName (int n)
{
    static const char* names[] = { "none", "cello", "piano", "saxophone", "drums" };
    return names[n];
}

// First selection in a process: nothing decoded yet.
void selectFirst (benchmark::State& state)
{
    const int instrument = (int) state.range (0);
    SamplerEngine engine;
    for (auto _ : state)
    {
        state.PauseTiming();
        engine.selectInstrument (0);
        DecodedSampleCache::instance().clear();
        state.ResumeTiming();

        engine.selectInstrument (instrument);
    }
    state.counters["decoded_MB"] = (double) DecodedSampleCache::instance().bytesHeld() / 1.0e6;
    state.SetLabel (instrumentName (instrument));
}

// Repeated selection of the same instrument, as every preparation of the processor does.
void selectRepeated (benchmark::State& state)
{
    const int instrument = (int) state.range (0);
    SamplerEngine engine;
    engine.selectInstrument (instrument);
    for (auto _ : state)
        engine.selectInstrument (instrument);
    state.SetLabel (instrumentName (instrument));
}

// A new engine (a new processor instance) selecting an instrument another instance already decoded.
void newEngineSelects (benchmark::State& state)
{
    const int instrument = (int) state.range (0);
    SamplerEngine warm;
    warm.selectInstrument (instrument);
    for (auto _ : state)
    {
        SamplerEngine engine;
        engine.selectInstrument (instrument);
        benchmark::DoNotOptimize (engine.synth.get());
    }
    state.SetLabel (instrumentName (instrument));
}

// Everything held after each instrument has been selected once.
void memoryHeldByAllInstruments (benchmark::State& state)
{
    DecodedSampleCache::instance().clear();
    SamplerEngine engine;
    for (auto _ : state)
        for (int n = 1; n <= 4; ++n)
            engine.selectInstrument (n);
    state.counters["decoded_MB"] = (double) DecodedSampleCache::instance().bytesHeld() / 1.0e6;
}

// Ten piano voices with reverb at 44100 Hz; the `core_percent` counter is the share of one core that
// rendering in real time takes.
void renderTenPianoVoices (benchmark::State& state)
{
    const int blockSize = (int) state.range (0);
    constexpr double rate = 44100.0;

    SamplerEngine engine;
    engine.setSampleRate (rate);
    engine.selectInstrument (2);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi, noMidi;
    const int notes[] = { 40, 45, 50, 55, 59, 64, 69, 74, 79, 84 };   // across all four zones

    auto startNotes = [&] {
        midi.clear();
        for (int note : notes)
            midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.8f), 0);
    };

    startNotes();
    double renderSeconds = 0.0;
    for (auto _ : state)
    {
        buffer.clear();
        const auto start = std::chrono::steady_clock::now();
        engine.renderBlock (buffer, midi, blockSize);
        renderSeconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        midi.swapWith (noMidi);
        midi.clear();

        int active = 0;
        for (int v = 0; v < engine.synth->getNumVoices(); ++v)
            active += engine.synth->getVoice (v)->isVoiceActive() ? 1 : 0;
        if (active < 10)
        {
            state.PauseTiming();
            startNotes();
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    const double audioSeconds = blockSize / rate * (double) state.iterations();
    state.counters["core_percent"] = 100.0 * renderSeconds / audioSeconds;
}
} // namespace

BENCHMARK (selectFirst)->DenseRange (1, 4)->Unit (benchmark::kMillisecond)->Iterations (5);
BENCHMARK (selectRepeated)->DenseRange (1, 4)->Unit (benchmark::kMillisecond);
BENCHMARK (newEngineSelects)->DenseRange (1, 4)->Unit (benchmark::kMillisecond);
BENCHMARK (memoryHeldByAllInstruments)->Unit (benchmark::kMillisecond)->Iterations (1);
BENCHMARK (renderTenPianoVoices)->Arg (128)->Arg (512)->Unit (benchmark::kMicrosecond);

BENCHMARK_MAIN();
