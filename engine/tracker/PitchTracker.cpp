#include "PitchTracker.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

// Numeric conventions, which decide on which sample which note comes out:
//  - samples, levels, sums of products and correlations are floats, and every product is rounded to
//    float before it is added (no fused multiply-add: see tovra_strict_numerics);
//  - decimal constants written with an f are floats; the others are doubles, so a float compared with
//    or scaled by them is widened first (blockPeak < 0.01 compares in double);
//  - the filters compute in double and their outputs are rounded to float.

namespace
{
constexpr float kNoPeak = TrackerKernels::kNoPeak;

int clampSampleRate(int rate)
{
    return std::clamp(rate, 8000, 1000000);
}
}  // namespace

PitchTracker::PitchTracker(int rate, KernelPath path)
    : correlationBank(std::make_unique<AutocorrelationBank>(clampSampleRate(rate), path)),
      sampleRate(clampSampleRate(rate)),
      timings(sampleRate),
      maxLag(::maxLagForSampleRate(sampleRate)),
      samplesSinceNoteOff(timings.initialSamplesSinceNoteOff),
      analysisHistory(timings.historyCapacity),
      lagCorrelators(maxLag, path),
      fineCorrelations(maxLag),
      inputRing(std::make_unique<FloatRingBuffer>(8 * maxLag)),
      recentInput(8 * maxLag),
      followHistory(2 * maxLag + 64),
      inputFilter1(1000.0 / sampleRate, 0.707, 0.0),
      inputFilter2(1000.0 / sampleRate, 0.707, 0.0),
      bendSmoother(20.0 / sampleRate, 0.707, 0.0),
      kernels(&trackerKernels(path)),
      onsetCounterWrap(timings.levelBlock * ((1 << 30) / timings.levelBlock))
{
    buildLagTable(sampleRate, lagTable);
    resetOnsetDetector();
    publishLevel();
}

PitchTracker::~PitchTracker() = default;

// ---------------------------------------------------------------------------------------------------
// Block and sample loop

void PitchTracker::processSamples(int numSamples, MidiEventRecord* eventArray, const float* samples,
                                  int& eventCountOut, int capacity) noexcept
{
    events = eventArray;
    eventCount = 0;
    eventCapacity = capacity >= 0 ? capacity : std::numeric_limits<int>::max();
    if (eventArray == nullptr)
        eventCapacity = 0;

    if (numSamples < 1 || samples == nullptr)
    {
        eventCountOut = 0;
        return;
    }

    settings.confidenceThreshold = confidenceThreshold.load(std::memory_order_relaxed);
    settings.referenceLevel = referenceLevel.load(std::memory_order_relaxed);
    settings.legato = legatoEnabled.load(std::memory_order_relaxed);
    settings.bends = bendsEnabled.load(std::memory_order_relaxed);
    if (!(settings.referenceLevel == quietMeanLevelReference))  // worked out again only when the setting changes
    {
        quietMeanLevelReference = settings.referenceLevel;
        settings.quietMeanLevel = quietMeanLevelFor(settings.referenceLevel, levelFloorDecibels);
    }

    for (int first = 0; first < numSamples; first += kFilterChunk)
        processChunk(samples + first, std::min(kFilterChunk, numSamples - first));

    eventCountOut = eventCount;
    events = nullptr;
    publishLevel();
    correlationBank->publishIfChanged();
}

// A mean level at or below the result surely gives levelToDecibels(mean, reference) <= floorDecibels, so
// that a first note cannot start; NaN when no such bound can be given. The exact test rounds a quotient, a
// logarithm and a product to single precision, each within 2^-24 relative; the bound keeps 1e-4 away from
// the exact threshold, which is about 9e-4 dB.
float PitchTracker::quietMeanLevelFor(float reference, float floorDecibels) noexcept
{
    const double threshold = static_cast<double>(reference) * std::pow(10.0, static_cast<double>(floorDecibels) / 20.0);
    if (!(reference > 0.0f) || !(threshold > 0.0) || !std::isfinite(threshold))
        return std::numeric_limits<float>::quiet_NaN();
    return static_cast<float>(threshold * (1.0 - 1e-4));
}

// ---------------------------------------------------------------------------------------------------
// Onset and analysis

void PitchTracker::resetOnsetDetector() noexcept
{
    state = WaitingForOnset;
    onsetDetector.reset();
}

void PitchTracker::startAnalysis() noexcept
{
    analysisHistory.clear();
    state = Analysing;
    clearWindowCorrelations();
    samplesSinceOnset = 0;
    levelSum = currentMagnitude;
    blockPeak = 1.0f;  // keeps the release and re-attack tests quiet until the first level block is complete
    runningPeak = 0.0f;
    correlationBank->reset();
    currentNoteIndex = 0;
    currentVelocity = 0;
    noteActive = false;
}

// The analysis window is over: hold the note, follow it, or wait for the next onset when none was found.
void PitchTracker::endAnalysis() noexcept
{
    if (!noteActive)
    {
        resetOnsetDetector();
    }
    else if (!settings.bends && !settings.legato)
    {
        previousNoteIndex = currentNoteIndex;
        state = Holding;
        followedWithBends = false;
    }
    else
    {
        followedWithBends = settings.bends;
        lagCorrelators.resetAll();
        previousBend = 0.0f;
        samplesSinceBendMessage = 0;
        state = TrackingBend;
        bendSmoother.resetState();
        previousNoteIndex = currentNoteIndex;
    }
}

// The last tests of a candidate that is supported or confident enough, then its records.
void PitchTracker::acceptCandidate(int index) noexcept
{
    // A first note must also be loud enough. Both this and the history test refuse without writing or
    // changing anything, so the cheap level test goes first.
    float decibels = 0.0f;
    if (!noteActive)
    {
        const float meanLevel = levelSum / static_cast<float>(samplesSinceOnset);
        decibels = ::levelToDecibels(meanLevel, settings.referenceLevel);
        if (!(decibels > levelFloorDecibels))
            return;
    }
    if (!isLocalCorrelationMaximum(index))
        return;

    const int note = ::noteFromLag(lagTable[index], sampleRate);
    if (noteActive)
    {
        // The candidate changed within this analysis: the level was tested for the first note already.
        emitNoteOff();
        emitNoteOn(note, currentVelocity);
        currentNoteIndex = index;
        return;
    }

    emitNoteOff();
    currentVelocity = velocityFromDecibels(decibels);
    emitNoteOn(note, currentVelocity);
    noteActive = true;
    currentNoteIndex = index;
}

bool PitchTracker::isLocalCorrelationMaximum(int index) noexcept
{
    const int lo = std::max(index - 1, 0);
    const int hi = std::min(index + 1, lagCount - 1);
    clearWindowCorrelations();
    windowCorrelationsSet = lo;  // lo, index and hi are three neighbours

    // The candidate's own value decides most tests; its neighbours are formed only when it is in range.
    // Most candidates lie clearly outside the range, which a quick bound shows without the ordered sums.
    const int lag = lagTable[index];
    const int count = analysisHistory.count;
    if (count >= 2 * lag)
    {
        const float* older = analysisHistory.samples.data() + (count - 2 * lag);
        if (kernels->correlationSurelyOutside(older, older + lag, lag, -0.1, 0.5))
            return false;
    }
    const float r = historyCorrelation(lag);
    windowCorrelations[index] = r;
    if (!(r > -0.1 && r < 0.5))
        return false;
    float neighbours[3];  // the third, for no lag, is unused
    historyCorrelations(lagTable[lo], lagTable[hi], 0, neighbours);
    windowCorrelations[lo] = neighbours[0];
    windowCorrelations[hi] = neighbours[1];
    return r > windowCorrelations[lo] && r > windowCorrelations[hi];
}

float PitchTracker::historyCorrelation(int lag) const noexcept
{
    float results[3];
    historyCorrelations(lag, 0, 0, results);
    return results[0];
}

// The history correlation of up to three lags (given longest first, 0 for none) over the last 2L samples:
// with A the older and B the newer L samples, S = sum A_k B_k and E = sum B_k^2, each added in order k =
// 0, 1, ... in single precision, and the result (S - E) / E; 2.0 when the history holds fewer than 2L
// samples. The three sums run side by side, so their additions overlap, but each keeps its own order.
void PitchTracker::historyCorrelations(int lagA, int lagB, int lagC, float* results) const noexcept
{
    const int count = analysisHistory.count;
    const float* samples = analysisHistory.samples.data();
    const int requested[3] = { lagA, lagB, lagC };

    // Sums that can be formed, longest first (slot j of the sorted arrays answers results[order[j]]).
    int order[3] = { 0, 1, 2 };
    std::sort(order, order + 3, [&](int x, int y) { return requested[x] > requested[y]; });
    int length[3];
    const float* older[3];
    const float* newer[3];
    for (int j = 0; j < 3; ++j)
    {
        const int lag = requested[order[j]];
        const bool formed = lag >= 1 && count >= 2 * lag;
        length[j] = formed ? lag : 0;
        older[j] = formed ? samples + (count - 2 * lag) : samples;
        newer[j] = older[j] + length[j];
    }

    float products[3] = { 0.0f, 0.0f, 0.0f };
    float energy[3] = { 0.0f, 0.0f, 0.0f };
    auto add = [&](int j, int k) {
        products[j] += older[j][k] * newer[j][k];
        energy[j] += newer[j][k] * newer[j][k];
    };
    int k = 0;
    if (length[0] >= length[1] && length[1] >= length[2])
    {
        for (; k < length[2]; ++k)
        {
            add(0, k);
            add(1, k);
            add(2, k);
        }
        for (; k < length[1]; ++k)
        {
            add(0, k);
            add(1, k);
        }
    }
    for (int j = 0; j < 3; ++j)
        for (int m = k; m < length[j]; ++m)
            add(j, m);

    for (int j = 0; j < 3; ++j)
        // An all-zero newer half gives 0 / 0, which fails every comparison and so rejects the candidate.
        results[order[j]] = length[j] > 0 ? (products[j] - energy[j]) / energy[j] : 2.0f;
}

// ---------------------------------------------------------------------------------------------------
// Holding and following a note

void PitchTracker::releaseStep() noexcept
{
    if (silenceReleases(silenceEndsNote(), blockPeak))
    {
        emitNoteOff();
        samplesSinceNoteOff = 0;
        resetOnsetDetector();
    }
    if (currentMagnitude > 1.5 * blockPeak)
    {
        emitBendReset();
        emitNoteOff();
        onsetDetector.reset();
        startAnalysis();
        samplesSinceNoteOff = 0;
    }
}

// ---------------------------------------------------------------------------------------------------
// Records and readings

void PitchTracker::emitRawMessage(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) noexcept
{
    if (eventCount >= eventCapacity)
        return;
    MidiEventRecord& record = events[eventCount++];
    record.byteCount = 3;
    record.status = status;
    record.data1 = data1;
    record.data2 = data2;
}

void PitchTracker::emitNoteOn(int note, int velocity) noexcept
{
    emitRawMessage(0x90, static_cast<std::uint8_t>(note), static_cast<std::uint8_t>(velocity));
    lastNoteNumber = static_cast<std::uint8_t>(note);
}

void PitchTracker::emitNoteOff() noexcept
{
    emitRawMessage(0x80, lastNoteNumber, 100);
}

void PitchTracker::emitPitchBend(std::uint8_t low, std::uint8_t high) noexcept
{
    emitRawMessage(0xE0, low, high);
}

void PitchTracker::emitBendReset() noexcept
{
    emitRawMessage(0xE0, 0x00, 0x40);
}

void PitchTracker::publishLevel() noexcept
{
    std::uint32_t sumBits = 0;
    std::memcpy(&sumBits, &levelSum, sizeof(sumBits));
    const auto count = static_cast<std::uint32_t>(samplesSinceOnset);
    publishedLevel.store((static_cast<std::uint64_t>(sumBits) << 32) | count, std::memory_order_relaxed);
}

float PitchTracker::getLevelDecibels() const noexcept
{
    const std::uint64_t packed = publishedLevel.load(std::memory_order_relaxed);
    const auto sumBits = static_cast<std::uint32_t>(packed >> 32);
    const auto count = static_cast<std::int32_t>(static_cast<std::uint32_t>(packed & 0xffffffffu));
    float sum = 0.0f;
    std::memcpy(&sum, &sumBits, sizeof(sum));

    if (count > 1 && sum > 0.01)
    {
        // Samples far beyond full scale can overflow the sum; the graph gets no level rather than infinity.
        const float decibels = ::levelToDecibels(sum / static_cast<float>(count),
                                                 referenceLevel.load(std::memory_order_relaxed));
        if (std::isfinite(decibels))
            return decibels;
    }
    return -60.0f;
}

float PitchTracker::bestPeakValue() const noexcept
{
    float value = kNoPeak;
    int index = 0;
    correlationBank->findBestPeak(value, index);
    return value;
}

void PitchTracker::clearSetWindowCorrelations() noexcept
{
    for (int i = windowCorrelationsSet; i < std::min(windowCorrelationsSet + 3, lagCount); ++i)
        windowCorrelations[i] = 0.0f;
    windowCorrelationsSet = -1;
}
