// Cost of PitchTracker::processSamples in these situations, in 128-sample blocks at 44100 Hz:
//   Silence          - nothing above the onset threshold
//   HeldNote         - a sustained note, bends and legato off (mostly the Holding state)
//   LowNoteBends     - bends on with MIDI note 38 held: the fine search spans the most lags per sample
//   CorpusPhrase     - a guitar phrase of the evaluation corpus
//   WholeCorpus/<settings> - every file of the evaluation corpus joined in name order into one signal
//                      (bass notes, long analyses, silence, noise, bends) through one tracker, with bends
//                      and legato off, either one or both on
// The corpus is read from ../shared/corpus/dev beside the source tree or from $TOVRA_CORPUS_DIR; the
// corpus cases are skipped without it. TOVRA_CPU=plain|avx2|avx512 picks the kernels.
// Reported: samples_per_s and realtime_x, the real-time factor (audio seconds processed per CPU second;
// Google Benchmark prints rate counters with a "/s" suffix, so "2.1k/s" reads as 2100 times real time).
// Timings on a shared machine vary a lot from run to run: use --benchmark_repetitions and compare the
// best (for the whole corpus: --benchmark_filter=WholeCorpus --benchmark_repetitions=3).

#include "KernelPath.h"
#include "PitchTracker.h"
#include "TestSignals.h"

#include <benchmark/benchmark.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
constexpr int kRate = 44100;
constexpr int kBlock = 128;

std::vector<float> readCorpusFile(const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader(file.existsAsFile() ? formats.createReaderFor(file) : nullptr);
    if (reader == nullptr || static_cast<int>(reader->sampleRate) != kRate)
        return {};
    juce::AudioBuffer<float> buffer(static_cast<int>(reader->numChannels), static_cast<int>(reader->lengthInSamples));
    reader->read(&buffer, 0, buffer.getNumSamples(), 0, true, true);
    return std::vector<float>(buffer.getReadPointer(0), buffer.getReadPointer(0) + buffer.getNumSamples());
}

juce::File corpusFolder()
{
    const char* given = std::getenv("TOVRA_CORPUS_DIR");
    return juce::File(given != nullptr && *given != '\0' ? given : TOVRA_CORPUS_DIR);
}

std::vector<float> readCorpusFile(const char* name)
{
    return readCorpusFile(corpusFolder().getChildFile(name));
}

// Every FLAC file of the corpus, in name order, joined into one signal.
std::vector<float> readWholeCorpus()
{
    auto files = corpusFolder().findChildFiles(juce::File::findFiles, false, "*.flac");
    files.sort();
    std::vector<float> joined;
    for (const auto& file : files)
    {
        const auto samples = readCorpusFile(file);
        joined.insert(joined.end(), samples.begin(), samples.end());
    }
    return joined;
}

void processAll(PitchTracker& tracker, const std::vector<float>& signal, std::vector<MidiEventRecord>& events)
{
    for (size_t start = 0; start + kBlock <= signal.size(); start += kBlock)
    {
        int count = 0;
        tracker.processSamples(kBlock, events.data(), signal.data() + start, count);
        benchmark::DoNotOptimize(count);
    }
}

void report(benchmark::State& state, size_t samplesPerIteration)
{
    const double samples = static_cast<double>(samplesPerIteration) * static_cast<double>(state.iterations());
    state.counters["samples_per_s"] = benchmark::Counter(samples, benchmark::Counter::kIsRate);
    state.counters["realtime_x"] = benchmark::Counter(samples / kRate, benchmark::Counter::kIsRate);
}

// Runs a steady state: the tracker is warmed up on `warmUp`, then `steady` is processed over and over.
void runSteady(benchmark::State& state, const std::vector<float>& warmUp, const std::vector<float>& steady, bool bends,
               int expectedState)
{
    PitchTracker tracker(kRate);
    tracker.bendsEnabled = bends;
    std::vector<MidiEventRecord> events(PitchTracker::kMaxEventsPerSample * kBlock);
    processAll(tracker, warmUp, events);
    if (tracker.state != expectedState)
    {
        state.SkipWithError("the tracker did not reach the state to measure");
        return;
    }
    for (auto _ : state)
        processAll(tracker, steady, events);
    if (tracker.state != expectedState)
        state.SkipWithError("the tracker left the state being measured");
    report(state, steady.size() / kBlock * kBlock);
}

void Silence(benchmark::State& state)
{
    const std::vector<float> quiet(static_cast<size_t>(kRate), 0.0f);
    runSteady(state, quiet, quiet, false, PitchTracker::WaitingForOnset);
}

void HeldNote(benchmark::State& state)
{
    // A steady sine keeps the level constant, so the note is neither released nor re-attacked.
    std::vector<float> held(static_cast<size_t>(kRate));
    const double frequency = tovra_test::noteFrequency(57);
    std::vector<float> warmUp(static_cast<size_t>(kRate / 2));
    tovra_test::fillSine(warmUp.data(), static_cast<int>(warmUp.size()), frequency, 0.3, kRate);
    // One second is a whole number of periods of 220 Hz, so the steady loop joins without a jump.
    tovra_test::fillSine(held.data(), static_cast<int>(held.size()), frequency, 0.3, kRate,
                         static_cast<long long>(warmUp.size()));
    runSteady(state, warmUp, held, false, PitchTracker::Holding);
}

void LowNoteBends(benchmark::State& state)
{
    std::vector<float> held(static_cast<size_t>(kRate));
    const double frequency = tovra_test::noteFrequency(38);  // lag index 3: the widest fine search
    double phase = 0.0;
    auto fill = [&](std::vector<float>& out) {
        for (auto& v : out)
            v = tovra_test::nextSineSample(phase, frequency, 0.3, kRate);
    };
    std::vector<float> warmUp(static_cast<size_t>(kRate / 2));
    fill(warmUp);
    // Whole periods only, so that repeating the block keeps the pitch steady.
    const double period = kRate / frequency;
    held.resize(static_cast<size_t>(std::floor(static_cast<double>(kRate) / period) * period / kBlock) * kBlock);
    fill(held);
    runSteady(state, warmUp, held, true, PitchTracker::TrackingBend);
}

// Runs `signal` (read from the corpus; empty when it is absent) through a new tracker per iteration.
void runFresh(benchmark::State& state, const std::vector<float>& signal, bool bends, bool legato)
{
    if (signal.empty())
    {
        state.SkipWithError("corpus not found (set TOVRA_CORPUS_DIR)");
        return;
    }
    std::vector<MidiEventRecord> events(PitchTracker::kMaxEventsPerSample * kBlock);
    for (auto _ : state)
    {
        state.PauseTiming();
        auto tracker = std::make_unique<PitchTracker>(kRate);
        tracker->bendsEnabled = bends;
        tracker->legatoEnabled = legato;
        state.ResumeTiming();
        processAll(*tracker, signal, events);
    }
    report(state, signal.size() / kBlock * kBlock);
}

void CorpusPhrase(benchmark::State& state)
{
    static const std::vector<float> phrase = readCorpusFile("guitar_p25_plain0.flac");
    runFresh(state, phrase, false, false);
}

// Arguments: bends, legato (0 or 1).
void WholeCorpus(benchmark::State& state)
{
    static const std::vector<float> corpus = readWholeCorpus();
    runFresh(state, corpus, state.range(0) != 0, state.range(1) != 0);
}
}  // namespace

BENCHMARK(Silence)->Unit(benchmark::kMillisecond);
BENCHMARK(HeldNote)->Unit(benchmark::kMillisecond);
BENCHMARK(LowNoteBends)->Unit(benchmark::kMillisecond);
BENCHMARK(CorpusPhrase)->Unit(benchmark::kMillisecond);
BENCHMARK(WholeCorpus)->ArgNames({ "bends", "legato" })->ArgsProduct({ { 0, 1 }, { 0, 1 } })->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::AddCustomContext("kernels", kernelPathName(activeKernelPath()));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
