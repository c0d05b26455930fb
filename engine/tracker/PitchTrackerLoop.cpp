#include "PitchTracker.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

// The sample loop of PitchTracker (the rest of the class is in PitchTracker.cpp).
//
// The values every sample updates (counters, level, peaks, onset detector, filter states) live in locals
// and are written back to the members only around the calls that read or change them, which run only when
// their condition holds (the same conditions the called code tests first): an onset, a release, the end of
// an analysis, a candidate note, a note change.
//
// Waiting for an onset and holding a note (most of the time) run in tight loops without calls, which filter
// each sample as they go: the filters' recursion, the longest chain of dependent operations per sample,
// then runs alongside the rest of the work instead of after it. Analysing and following a note keep the
// filters a bank block ahead, one sample per sample. While analysing, the correlation bank adds up to
// kMaxBlock samples at once and keeps the sums after each (a new onset within the block resets the bank,
// which drops the rest); while following a note, the fine search runs for up to kMaxFollow samples at once.

namespace
{
constexpr float kNoPeak = -1000000.0f;

// Input from a misbehaving plug-in upstream: a NaN or infinite sample counts as silence, and a finite one
// far beyond anything audio reaches is limited to kInputLimit. Fed on, either would stay in the second
// filter section's state for good (as NaN, or as infinity - infinity once the first section's output
// overflows single precision, which limited input cannot make it do).
constexpr float kInputLimit = 1e36f;

float usableSample(float v)
{
    const float limited = v > kInputLimit ? kInputLimit : v < -kInputLimit ? -kInputLimit : v;
    return std::fabs(v) <= std::numeric_limits<float>::max() ? limited : 0.0f;  // false for NaN
}
}  // namespace

namespace
{
// The states of both input filters, compared bit for bit (a fixed point is one whose bits stay).
struct FilterState
{
    double z[4];

    bool sameBits(const FilterState& other) const noexcept { return std::memcmp(z, other.z, sizeof(z)) == 0; }
};

// The last index from k on (k included, end excluded) up to which every sample has the bits of samples[k].
int sameBitsUntil(const float* samples, int k, int end) noexcept
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, samples + k, sizeof(bits));
    int last = k;
    while (last + 1 < end)
    {
        std::uint32_t next = 0;
        std::memcpy(&next, samples + last + 1, sizeof(next));
        if (next != bits)
            break;
        ++last;
    }
    return last;
}
}  // namespace

PitchTracker::Counters PitchTracker::loadCounters(int levelPhase, int sinceOnsetBefore) const noexcept
{
    Counters c;
    // The phase in the level block follows samplesSinceOnset; it is worked out again only when an analysis
    // started (or a test set the counter).
    c.levelPhase = samplesSinceOnset != sinceOnsetBefore ? samplesSinceOnset % timings.levelBlock : levelPhase;
    c.sinceOnset = samplesSinceOnset;
    c.sinceNoteOff = samplesSinceNoteOff;
    c.sum = levelSum;
    c.running = runningPeak;
    c.block = blockPeak;
    c.detector = onsetDetector;
    return c;
}

void PitchTracker::storeCounters(const Counters& c) noexcept
{
    samplesSinceOnset = c.sinceOnset;
    samplesSinceNoteOff = c.sinceNoteOff;
    levelSum = c.sum;
    runningPeak = c.running;
    blockPeak = c.block;
    onsetDetector = c.detector;
}

inline void PitchTracker::countSample(Counters& c, float magnitude) const noexcept
{
    // The counters would overflow after hours; the onset counter keeps its phase in the level block.
    if (c.sinceOnset >= std::numeric_limits<int>::max() - 1)
        c.sinceOnset -= onsetCounterWrap;
    ++c.sinceOnset;
    if (c.sinceNoteOff < std::numeric_limits<int>::max())
        ++c.sinceNoteOff;

    c.sum += magnitude;
    if (magnitude > c.running)
        c.running = magnitude;
    if (++c.levelPhase == timings.levelBlock)  // samplesSinceOnset is a whole multiple of the level block
    {
        c.levelPhase = 0;
        c.block = c.running;
        c.running = 0.0f;
    }
}

inline void PitchTracker::filterOne(const float* clean, ChunkFilter& f) noexcept
{
    filteredChunk[f.end] = f.second.process(f.first.process(clean[f.end]));
    const bool mirrored = state == TrackingBend && followHistory.syncedTo(recentInput.pushCount());
    recentInput.push(filteredChunk[f.end]);
    if (mirrored)
        followHistory.push(filteredChunk[f.end], recentInput.pushCount());
    ++f.end;
}

// Samples from k on in WaitingForOnset (waiting) or Holding, each filtered when it is not yet, counted and
// tested; returns the first on which the onset detector fires or the release test holds (counted already),
// or count.
template <bool waiting>
int PitchTracker::runQuiet(const float* clean, int k, int count, Counters& counters, ChunkFilter& f) noexcept
{
    Counters c = counters;
    BiquadFilter first = f.first, second = f.second;
    const int pushFrom = f.end;
    int filteredEnd = f.end;
    const int left = count - k;
    // The common case: an onset detector at rest (always so while waiting) and counters far from their end.
    const bool plain = (!waiting || !c.detector.armed) && c.sinceOnset < std::numeric_limits<int>::max() - 1 - left
                       && c.sinceNoteOff < std::numeric_limits<int>::max() - left;
    if (plain)
    {
        const int filteredAhead = std::min(f.end, count);  // filtered before (ahead of an ended analysis)
        if (k < filteredAhead)
            k = quietRun<waiting, false>(clean, k, filteredAhead, c, first, second);
        if (k >= filteredAhead && k < count)
        {
            k = quietRun<waiting, true>(clean, k, count, c, first, second);
            filteredEnd = std::min(k + 1, count);
        }
    }
    else
    {
        const bool bends = settings.bends;
        for (; k < count; ++k)
        {
            if (k == filteredEnd)
                filteredChunk[filteredEnd++] = second.process(first.process(clean[k]));
            const float x = clean[k];
            const float magnitude = std::fabs(x);
            countSample(c, magnitude);
            if (waiting ? c.detector.step(x, magnitude) : ((!bends && c.block < 0.01) || magnitude > 1.5 * c.block))
                break;
        }
    }
    recentInput.pushBlock(filteredChunk + pushFrom, filteredEnd - pushFrom);
    counters = c;
    f.first = first;
    f.second = second;
    f.end = filteredEnd;
    return k;
}

// runQuiet's loop for samples k..end-1 when the counters cannot reach their end and the onset detector is at
// rest: then the detector fires on the first magnitude above factor * peak and otherwise only keeps the last
// sample, and counting needs no overflow test. The same results as countSample and OnsetDetector::step.
template <bool waiting, bool filtering>
int PitchTracker::quietRun(const float* clean, int k, int end, Counters& c, BiquadFilter& first,
                           BiquadFilter& second) noexcept
{
    const int levelBlock = timings.levelBlock;
    const bool bends = settings.bends;
    const float onsetLevel = c.detector.factor * c.detector.peak;
    // The release tests change only with the level block: silence (without bends), and a re-attack, a
    // magnitude above 1.5 times the block's peak (compared in double; as a float, above the greatest float
    // not beyond that product).
    bool silent = false;
    float reattackLevel = 0.0f;
    auto releaseTestsFor = [&](float block) {
        silent = !bends && block < 0.01;
        const double limit = 1.5 * block;
        reattackLevel = static_cast<float>(limit);
        if (static_cast<double>(reattackLevel) > limit)
            reattackLevel = std::nextafter(reattackLevel, -std::numeric_limits<float>::infinity());
    };
    if (!waiting)
        releaseTestsFor(c.block);
    const int start = k;
    for (; k < end; ++k)
    {
        const float x = clean[k];
        const FilterState before { first.z1, first.z2, second.z1, second.z2 };
        if (filtering)
            filteredChunk[k] = second.process(first.process(x));
        const float magnitude = std::fabs(x);
        ++c.sinceOnset;
        ++c.sinceNoteOff;
        c.sum += magnitude;
        if (magnitude > c.running)
            c.running = magnitude;
        if (++c.levelPhase == levelBlock)
        {
            c.levelPhase = 0;
            c.block = c.running;
            c.running = 0.0f;
            if (!waiting)
                releaseTestsFor(c.block);
        }
        if (waiting)
        {
            if (magnitude > onsetLevel)
            {
                c.detector.peak = magnitude;
                c.detector.armed = true;
                c.detector.lastValue = x;
                return k;
            }
        }
        else if (silent || magnitude > reattackLevel)
        {
            return k;
        }

        // Digital silence: once a zero leaves both filter states as they were (their decay ends in a fixed
        // point of denormals, which cost several times a normal sample), every following sample with the
        // same bits gives the same output and state. Such a run is counted in steps of whole level blocks.
        if (filtering && x == 0.0f && before.sameBits(FilterState { first.z1, first.z2, second.z1, second.z2 }))
        {
            const int last = sameBitsUntil(clean, k, end);
            std::fill(filteredChunk + k + 1, filteredChunk + last + 1, filteredChunk[k]);
            while (k < last)
            {
                // A zero magnitude changes neither the level sum nor the running peak, fires no onset (the onset
                // level is above 0) and no re-attack; only the end of a level block can release a held note.
                const int step = std::min(last - k, levelBlock - c.levelPhase);
                k += step;
                c.sinceOnset += step;
                c.sinceNoteOff += step;
                c.levelPhase += step;
                if (c.levelPhase == levelBlock)
                {
                    c.levelPhase = 0;
                    c.block = c.running;
                    c.running = 0.0f;
                    if (!waiting)
                    {
                        releaseTestsFor(c.block);
                        if (silent || magnitude > reattackLevel)
                            return k;
                    }
                }
            }
        }
    }
    if (waiting && k > start)
        c.detector.lastValue = clean[k - 1];
    return k;
}

// The fine search and bend of a TrackingBend sample, whose newest-first view of the filtered input is
// `recent`; filteredAhead samples from this one on are filtered. Once every correlator of the note's range is valid,
// the fine search runs for up to kMaxFollow samples at once, ahead of the release and note-change tests of
// the later ones; should one of them end the note, its results are dropped, and the correlators, advanced
// too far, are reset before they are used again (when a note is next followed).
PitchTracker::Follow PitchTracker::follow(const float* recent, int filteredAhead, int& row, int& rows) noexcept
{
    if (row < rows)
    {
        ++row;
        const float raw = rawBend(followBestLag[row - 1]);
        return bendFrom(followBest[row - 1], raw, bendSmoother.process(raw));
    }
    const int firstLag = lagTable[currentNoteIndex + 3];
    const int endLag = lagTable[currentNoteIndex - 3];
    if (!lagCorrelators.allValid(firstLag, endLag))
        return followNote(recent);
    rows = std::min(TrackerKernels::kMaxFollow, filteredAhead);
    // The view at the batch's last sample is rows - 1 samples newer; filteredAhead - rows samples are newer still.
    const int age = filteredAhead - rows;
    if (!followHistory.syncedTo(recentInput.pushCount()))
        followHistory.assign(recentInput.newestFirst(), std::min(followHistory.size(), age + 2 * endLag + 48),
                             recentInput.pushCount());
    lagCorrelators.followBlock(firstLag, endLag, followHistory.viewAt(age), rows, -3.0f, firstLag, followBest,
                               followBestLag);
    row = 1;
    const float raw = rawBend(followBestLag[0]);
    return bendFrom(followBest[0], raw, bendSmoother.process(raw));
}

void PitchTracker::processChunk(const float* input, int count) noexcept
{
    constexpr int kSumsStride = AutocorrelationBank::kSumsStride;
    const float* const filtered = filteredChunk;
    const int analysisWindow = timings.analysisWindow;
    const bool bends = settings.bends;

    float clean[kFilterChunk];
    for (int k = 0; k < count; ++k)
        clean[k] = usableSample(input[k]);

    ChunkFilter f { inputFilter1, inputFilter2, 0 };
    Counters c = loadCounters(0, samplesSinceOnset + 1);
    auto enter = [&](int k) {
        currentSample = clean[k];
        currentMagnitude = std::fabs(clean[k]);
        filteredSample = filtered[k];
        storeCounters(c);
    };
    auto reload = [&] { c = loadCounters(c.levelPhase, c.sinceOnset); };

    int k = 0;
    while (k < count)
    {
        if (state == WaitingForOnset || state == Holding)
        {
            const bool waiting = state == WaitingForOnset;
            k = waiting ? runQuiet<true>(clean, k, count, c, f) : runQuiet<false>(clean, k, count, c, f);
            if (k == count)
                break;
            enter(k);
            if (waiting)
                startAnalysis();
            else
                releaseStep();
            reload();
            ++k;
            continue;
        }

        int bankRow = 0, bankRows = 0;  // bankSums rows for this and the next samples of the analysis
        int peakHint = 0;               // the last best peak found
        int followRow = 0, followRows = 0;  // followBest entries for this and the next samples of a note
        for (; k < count && (state == Analysing || state == TrackingBend); ++k)
        {
            // The input filters run a bank block ahead, one sample per sample: their recursion then overlaps
            // with the analysis and the fine search instead of running before them.
            while (f.end < count && f.end <= k + AutocorrelationBank::kMaxBlock)
                filterOne(clean, f);
            const float x = clean[k];
            const float magnitude = std::fabs(x);
            countSample(c, magnitude);

            if (state == Analysing)
            {
                followRow = followRows = 0;
                // A new onset restarts the analysis on this sample; after the window the analysis ends.
                if (c.detector.step(x, magnitude))
                {
                    enter(k);
                    startAnalysis();
                    reload();
                    bankRow = bankRows = 0;
                    continue;
                }
                if (c.sinceOnset > analysisWindow)
                {
                    enter(k);
                    endAnalysis();
                    reload();
                    continue;
                }

                if (bankRow == bankRows)
                {
                    // Up to the end of the chunk or of the window, whichever comes first.
                    const int ahead = std::min({ AutocorrelationBank::kMaxBlock, count - k, analysisWindow - c.sinceOnset + 1 });
                    correlationBank->accumulateBlock(filtered + k, ahead, bankSums);
                    bankRow = 0;
                    bankRows = ahead;
                }
                const float* sums = bankSums + kSumsStride * bankRow++;
                analysisHistory.append(filtered[k]);
                clearWindowCorrelations();

                // The refusals below write nothing and do not depend on each other, so the cheapest go
                // first: a first note must be loud enough, whatever the candidate.
                if (!noteActive && c.sum / static_cast<float>(c.sinceOnset) <= settings.quietMeanLevel)
                    continue;
                float peakValue = kNoPeak;
                int index = 0;
                correlationBank->findBestPeakIn(sums, peakHint, peakValue, index);
                peakHint = index;
                if (index < 3 || index >= lagCount - 3 || index == currentNoteIndex)
                    continue;
                int supportCount = 0;
                float supportSum = 0.0f;
                AutocorrelationBank::harmonicSupportIn(sums, index, peakValue, supportCount, supportSum);
                // Shortly after a release, a jump of more than an octave up is more likely an overtone than a note.
                if (c.sinceNoteOff < timings.retriggerGuard && index - previousNoteIndex > 12)
                {
                    supportCount = 0;
                    supportSum = 0.0f;
                }
                const bool confidentEnough = supportSum > settings.confidenceThreshold
                                             && c.sinceOnset > timings.minSamplesForWeakNote;
                if (supportCount <= 2 && !confidentEnough)
                    continue;
                enter(k);
                acceptCandidate(index);
                reload();
                continue;
            }

            // TrackingBend: the release tests first, as in Holding.
            if ((!bends && c.block < 0.01) || magnitude > 1.5 * c.block)
            {
                enter(k);
                releaseStep();
                reload();
                if (state != TrackingBend)
                {
                    emitBendReset();
                    followRow = followRows = 0;
                    continue;
                }
            }
            const Follow outcome = follow(recentInput.newestFirst() + (f.end - 1 - k), f.end - k, followRow, followRows);
            if (outcome == Follow::NoteChanged || outcome == Follow::LegatoMoved)
            {
                enter(k);
                samplesSinceNoteOff = 0;
                if (outcome == Follow::NoteChanged)
                    emitBendReset();
                emitNoteOff();
                resetOnsetDetector();
                reload();
                followRow = followRows = 0;
            }
        }
    }
    enter(count - 1);
    inputFilter1 = f.first;
    inputFilter2 = f.second;
    inputRing->pushBlock(filtered, count);
}
