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
// which drops the rest); while following a note, the fine search runs for up to kMaxFollow samples at once
// (followValid).

namespace
{
constexpr float kNoPeak = TrackerKernels::kNoPeak;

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
    pushFiltered(filteredChunk[f.end]);
    ++f.end;
}

inline void PitchTracker::pushFiltered(float value) noexcept
{
    const bool mirrored = state == TrackingBend && followHistory.syncedTo(recentInput.pushCount());
    recentInput.push(value);
    if (mirrored)
        followHistory.push(value, recentInput.pushCount());
}

// Filtered samples pushed while a note is followed (TrackingBend), mirrored as pushFiltered does.
inline void PitchTracker::pushFollowed(const float* values, int count) noexcept
{
    const bool mirrored = followHistory.syncedTo(recentInput.pushCount());
    recentInput.pushBlock(values, count);
    if (mirrored)
        followHistory.pushBlock(values, count, recentInput.pushCount());
}

// A pitch-bend record of a smoothed bend (kept out of the sample loops, where it is rare).
__attribute__((noinline, cold)) void PitchTracker::emitBend(float smooth) noexcept
{
    const PitchBendBytes bytes = ::bendToMidiBytes(smooth);
    emitPitchBend(bytes.low, bytes.high);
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
        const bool silenceEnds = silenceEndsNote();
        for (; k < count; ++k)
        {
            if (k == filteredEnd)
                filteredChunk[filteredEnd++] = second.process(first.process(clean[k]));
            const float x = clean[k];
            const float magnitude = std::fabs(x);
            countSample(c, magnitude);
            if (waiting ? c.detector.step(x, magnitude) : (silenceReleases(silenceEnds, c.block) || magnitude > 1.5 * c.block))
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
    const bool silenceEnds = silenceEndsNote();
    const float onsetLevel = c.detector.factor * c.detector.peak;
    // The release tests change only with the level block: silence, and a re-attack, a magnitude above 1.5
    // times the block's peak (compared in double; as a float, above the greatest float not beyond that
    // product).
    bool silent = false;
    float reattackLevel = 0.0f;
    auto releaseTestsFor = [&](float block) {
        silent = silenceReleases(silenceEnds, block);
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

// The fine search and the bend of one TrackingBend sample after the release tests; recent[k] is the
// filtered sample k before this one. A note change or a legato move is reported for the caller to end the
// note (the bend reset for a change, then the note-off, then the onset detector reset).
PitchTracker::Follow PitchTracker::followNote(const float* recent) noexcept
{
    const int i = currentNoteIndex;  // 3..58 while tracking
    const int firstLag = lagTable[i + 3];
    const int endLag = lagTable[i - 3];
    float best = -3.0f;
    int bestLag = firstLag;
    if (!lagCorrelators.updateRangeAndFindBest(firstLag, endLag, recent, fineCorrelations.data(), best, bestLag))
    {
        previousBend = 0.0f;
        return Follow::Waiting;
    }
    const float raw = rawBend(bestLag);
    return bendFrom(best, raw, bendSmoother.process(raw));
}

// The raw bend of the best lag: positive is above the note; 1.0 is the lag distance to the note two
// semitones away.
inline float PitchTracker::rawBend(int bestLag) const noexcept
{
    const int i = currentNoteIndex;
    const int distance = lagTable[i] - bestLag;
    const int span = distance >= 0 ? lagTable[i] - lagTable[i + 2] : lagTable[i - 2] - lagTable[i];
    return static_cast<float>(distance) / static_cast<float>(span);
}

// The tests and records of one TrackingBend sample from the fine search's best correlation, the raw bend
// and the raw bend through the smoother.
inline PitchTracker::Follow PitchTracker::bendFrom(float best, float raw, float smooth) noexcept
{
    bendConfidenceFloor = settings.bends ? -1.58f : -0.68f;

    if (std::fabs(raw) > 1.3 || std::fabs(raw - previousBend) > 0.63 || best < bendConfidenceFloor)
        return Follow::NoteChanged;  // previousBend keeps its value

    Follow outcome = Follow::Following;
    if (settings.bends)
    {
        if (samplesSinceBendMessage > timings.bendInterval)
        {
            samplesSinceBendMessage = 0;
            emitBend(smooth);
        }
    }
    else if (std::fabs(raw) > 0.3)
    {
        // Legato: the pitch moved to another note; the next sample above 0.001 starts its analysis.
        outcome = Follow::LegatoMoved;
    }
    ++samplesSinceBendMessage;
    previousBend = raw;
    return outcome;
}

// Following a note once every correlator of its range is valid, from sample k (filtered ahead, counted, its
// release tests passed). The fine search runs for up to kMaxFollow samples at once, ahead of the release and
// note-change tests of the later ones; should one of them end the note, the results of the rest are dropped,
// and the correlators, advanced too far, are reset before they are used again (when a note is next followed).
// The bend smoother, the last bend, the bend counter, the counters and the input filters live in locals
// meanwhile. Returns the sample on which the note ended, with `outcome` telling how (on Released only its
// counting is done), or count.
int PitchTracker::followValid(const float* clean, int k, int count, Counters& c, ChunkFilter& f, Follow& outcome) noexcept
{
    const int i = currentNoteIndex;  // 3..58 while tracking
    const int noteLag = lagTable[i], firstLag = lagTable[i + 3], endLag = lagTable[i - 3];
    // 1.0 is the lag distance to the note two semitones away, above or below.
    const auto spanAbove = static_cast<float>(noteLag - lagTable[i + 2]);
    const auto spanBelow = static_cast<float>(lagTable[i - 2] - noteLag);
    const bool bends = settings.bends;
    const bool silenceEnds = silenceEndsNote();
    const float confidenceFloor = bends ? -1.58f : -0.68f;
    const int bendInterval = timings.bendInterval;
    const int start = k;
    bendConfidenceFloor = confidenceFloor;
    BiquadFilter smoother = bendSmoother;
    float previous = previousBend;
    int sinceBend = samplesSinceBendMessage;
    // The input filters and the counters, kept in locals here.
    BiquadFilter first = f.first, second = f.second;
    int filteredEnd = f.end;
    Counters counters = c;
    float best[TrackerKernels::kMaxFollow];
    int bestLag[TrackerKernels::kMaxFollow];
    outcome = Follow::Following;
    for (bool more = true; more;)
    {
        // The input filters run a bank block ahead of the batch's first sample, as in processChunk; the
        // samples are filtered in a loop of their own and pushed together.
        const int ahead = std::min(count, k + AutocorrelationBank::kMaxBlock + 1);
        if (filteredEnd < ahead)
        {
            for (int j = filteredEnd; j < ahead; ++j)
                filteredChunk[j] = second.process(first.process(clean[j]));
            pushFollowed(filteredChunk + filteredEnd, ahead - filteredEnd);
            filteredEnd = ahead;
        }
        // The batch's last sample is rows - 1 samples newer than this one; filteredEnd - k - rows newer
        // still are filtered.
        const int rows = std::min(TrackerKernels::kMaxFollow, filteredEnd - k);
        const int age = filteredEnd - k - rows;
        if (!followHistory.syncedTo(recentInput.pushCount()))
            followHistory.assign(recentInput.newestFirst(), std::min(followHistory.size(), age + 2 * endLag + 48),
                                 recentInput.pushCount());
        lagCorrelators.followBlock(firstLag, endLag, followHistory.viewAt(age), rows, -3.0f, firstLag, best, bestLag);
        for (int row = 0; row < rows; ++row)
        {
            if (row > 0 || k > start)
            {
                // The next sample: counted and tested for a release.
                const float magnitude = std::fabs(clean[k]);
                countSample(counters, magnitude);
                if (silenceReleases(silenceEnds, counters.block) || magnitude > 1.5 * counters.block)
                {
                    outcome = Follow::Released;
                    more = false;
                    break;
                }
            }
            // The raw bend of the best lag (positive above the note), then the tests and records.
            const int distance = noteLag - bestLag[row];
            const float raw = static_cast<float>(distance) / (distance >= 0 ? spanAbove : spanBelow);
            const float smooth = smoother.process(raw);
            if (std::fabs(raw) > 1.3 || std::fabs(raw - previous) > 0.63 || best[row] < confidenceFloor)
            {
                outcome = Follow::NoteChanged;  // previousBend keeps its value
                more = false;
                break;
            }
            if (bends)
            {
                if (sinceBend > bendInterval)
                {
                    sinceBend = 0;
                    emitBend(smooth);
                }
            }
            else if (std::fabs(raw) > 0.3)
            {
                // Legato: the pitch moved to another note; the next sample above 0.001 starts its analysis.
                ++sinceBend;
                previous = raw;
                outcome = Follow::LegatoMoved;
                more = false;
                break;
            }
            ++sinceBend;
            previous = raw;
            if (++k == count)
            {
                more = false;
                break;
            }
        }
    }
    c = counters;
    f.first = first;
    f.second = second;
    f.end = filteredEnd;
    bendSmoother = smoother;
    previousBend = previous;
    samplesSinceBendMessage = sinceBend;
    return k;
}

void PitchTracker::processChunk(const float* input, int count) noexcept
{
    constexpr int kSumsStride = AutocorrelationBank::kSumsStride;
    const float* const filtered = filteredChunk;
    const int analysisWindow = timings.analysisWindow;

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

            // TrackingBend: the release tests first, as in Holding; then the fine search, one sample at a time
            // until every correlator of the note's range has seen its window, then in batches.
            Follow outcome = Follow::Released;
            if (!(silenceReleases(silenceEndsNote(), c.block) || magnitude > 1.5 * c.block))
            {
                if (lagCorrelators.allValid(lagTable[currentNoteIndex + 3], lagTable[currentNoteIndex - 3]))
                {
                    k = followValid(clean, k, count, c, f, outcome);
                    if (k == count)
                        break;
                }
                else
                {
                    outcome = followNote(recentInput.newestFirst() + (f.end - 1 - k));
                }
            }
            if (outcome == Follow::Released)
            {
                // A release test that holds always ends the note (silence) or starts an analysis (re-attack).
                enter(k);
                releaseStep();
                reload();
                if (state != TrackingBend)
                    emitBendReset();
            }
            else if (outcome == Follow::NoteChanged || outcome == Follow::LegatoMoved)
            {
                enter(k);
                samplesSinceNoteOff = 0;
                if (outcome == Follow::NoteChanged)
                    emitBendReset();
                emitNoteOff();
                resetOnsetDetector();
                reload();
            }
        }
    }
    enter(count - 1);
    inputFilter1 = f.first;
    inputFilter2 = f.second;
    inputRing->pushBlock(filtered, count);
}
