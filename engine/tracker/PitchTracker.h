#pragma once
#include "AutocorrelationBank.h"
#include "BiquadFilter.h"
#include "FloatRingBuffer.h"
#include "FollowHistory.h"
#include "LagCorrelatorSet.h"
#include "LagTable.h"
#include "MidiEventRecord.h"
#include "OnsetDetector.h"
#include "RecentSamples.h"
#include "SampleHistory.h"
#include "TrackerConversions.h"

#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

// Monophonic note tracker: turns one channel of audio into note-on, note-off and pitch-bend records.
//
// Each sample goes through two 1 kHz low-pass sections, an onset detector and a note state machine. An
// onset starts an analysis of at most 40 ms in which a 62-lag autocorrelation bank (one lag per semitone,
// MIDI notes 35..96) looks for a supported, confirmed period. Afterwards the note is held until silence
// or a re-attack, or, with bends or legato on, followed sample by sample by a fine search over every
// integer lag within three semitones, which yields pitch bends and detects note changes.
//
// Results are bit-exact by design: which note comes out on which sample depends on every rounding step,
// so the arithmetic is fixed (see the .cpp) and must not be reordered. The inner loops come in plain,
// AVX2 and AVX-512 forms (TrackerKernels, chosen at construction), which give the same records; the
// sample loop is in PitchTrackerLoop.cpp.
//
// Threads:
//  - processSamples and everything not listed below: the audio thread only (one thread at a time).
//    It allocates nothing and takes no lock.
//  - The five settings (confidenceThreshold, referenceLevel, legatoEnabled, bendsEnabled,
//    convFilterEnabled) may be written from any thread at any time. processSamples reads them once at
//    the start of each block, so a change takes effect with the next block. Whatever they are switched
//    to while a note sounds, silence still ends that note.
//  - getLevelDecibels, bestPeakValue and correlationBank->findBestPeak may be called from any thread
//    (the editor's timer) while the audio thread processes. Both readings are published at the end of
//    every processSamples call: the level as one atomic value, the bank's correlations as atomic floats
//    (a reader may combine values of two consecutive blocks, which only shows in a graph).
//  - Construction and destruction: the owner, while no other thread uses the tracker (the first
//    construction may print one line on stderr about TOVRA_CPU, so not on the audio thread).
class PitchTracker
{
public:
    enum State
    {
        WaitingForOnset = 0,
        Analysing = 1,
        TrackingBend = 3,
        Holding = 4
    };

    // Records one input sample can write at most: a release's note-off, a re-attack's bend reset and
    // note-off, and the bend tracker's bend reset.
    static constexpr int kMaxEventsPerSample = 4;

    // Rates below 8000 Hz are taken as 8000 Hz, above 1 MHz as 1 MHz. The kernels of `path` do the inner
    // loops (every path gives the same records).
    explicit PitchTracker(int sampleRate, KernelPath path = activeKernelPath());
    ~PitchTracker();

    PitchTracker(const PitchTracker&) = delete;
    PitchTracker& operator=(const PitchTracker&) = delete;

    // Consumes numSamples mono samples (a NaN or infinite sample counts as 0, one beyond +-1e36 as +-1e36)
    // and writes records from events[0] on; their number comes back through eventCount (0 when numSamples
    // is below 1). events must hold kMaxEventsPerSample * numSamples records; when eventCapacity is given
    // (>= 0), records beyond it are dropped instead of written past the end.
    void processSamples(int numSamples, MidiEventRecord* events, const float* samples, int& eventCount,
                        int eventCapacity = -1) noexcept;

    // Mean input magnitude since the current analysis began, in dB relative to referenceLevel; -60 when
    // fewer than two samples are counted, their sum is 0.01 or less or the result is not finite. Any thread.
    float getLevelDecibels() const noexcept;

    // The value findBestPeak finds on the bank (as of the last block). Any thread.
    float bestPeakValue() const noexcept;

    // windowCorrelations back to 0. Audio thread.
    void clearWindowCorrelations() noexcept
    {
        if (windowCorrelationsSet >= 0)  // only the three neighbours of the last test can be non-zero
            clearSetWindowCorrelations();
    }

    // Conversions, under the names the rest of the system uses.
    static int maxLagForSampleRate(int rate) { return ::maxLagForSampleRate(rate); }
    static int noteFromLag(int lag, int rate) { return ::noteFromLag(lag, rate); }
    static float levelToDecibels(float a, float b) { return ::levelToDecibels(a, b); }
    static PitchBendBytes bendToMidiBytes(float bend) { return ::bendToMidiBytes(bend); }
    int velocityFromDecibels(float decibels) const
    {
        return ::velocityFromDecibels(decibels, levelFloorDecibels, velocitySpanDecibels);
    }

    // ---- Settings: written by any thread ----
    std::atomic<float> confidenceThreshold { 0.78f };  // harmonic sum a weakly supported candidate must exceed
    std::atomic<float> referenceLevel { 0.23f };       // level against which the input is measured in dB
    std::atomic<bool> legatoEnabled { false };         // follow the note and re-detect without a new attack
    std::atomic<bool> bendsEnabled { false };          // follow the note and write pitch bends
    std::atomic<bool> convFilterEnabled { true };      // the FILTER switch; shown by the editor only

    // ---- Shared reading: findBestPeak on it from any thread ----
    std::unique_ptr<AutocorrelationBank> correlationBank;

    // ---- Everything below: the audio thread only (tests inspect it between calls) ----
    const int sampleRate;
    const TrackerTimings timings;
    const int lagCount = kLagCount;
    int lagTable[kLagCount];  // candidate lags; index i sits on MIDI note i + 35
    const int maxLag;         // lag of MIDI note 34

    float levelSum = 0.0f;      // sum of input magnitudes since the current analysis began
    int samplesSinceOnset = 0;  // samples counted since the current analysis began

    const float levelFloorDecibels = -30.2f;  // level a new note must exceed; velocity 1 just above it
    const float velocitySpanDecibels = 15.0f; // dB mapped onto the velocities
    int samplesSinceNoteOff;                  // samples since the tracker last released a note
    int previousNoteIndex = 0;                // lag index held when the last analysis ended with a note

    OnsetDetector onsetDetector;
    SampleHistory analysisHistory;      // filtered samples since the analysis began
    LagCorrelatorSet lagCorrelators;    // correlator L has lag L, L = 0..maxLag-1 (may run a few samples
                                        // ahead of a note's end; reset before the next note is followed)
    AlignedArray<float> fineCorrelations;  // last output of each correlator
    std::unique_ptr<FloatRingBuffer> inputRing;  // the filtered samples, 8 * maxLag slots
    RecentSamples recentInput;          // the same samples, newest first and contiguous, for the fine search
    FollowHistory followHistory;        // the newest of them with their squares, for the batched fine search
    BiquadFilter inputFilter1;          // two 1 kHz low-pass sections in series on the input
    BiquadFilter inputFilter2;
    BiquadFilter bendSmoother;          // 20 Hz low-pass over the raw bend

    float bendConfidenceFloor = 0.0f;   // lowest fine correlation that keeps a tracked note
    int state = WaitingForOnset;
    float currentSample = 0.0f;
    float currentMagnitude = 0.0f;
    float filteredSample = 0.0f;
    float runningPeak = 0.0f;           // largest magnitude of the current level block
    float blockPeak = 0.0f;             // largest magnitude of the last completed level block
    int currentNoteIndex = 0;           // lag index of the last note-on of this analysis
    int currentVelocity = 0;
    bool noteActive = false;            // a note-on was written since the analysis began
    bool followedWithBends = false;     // bends were on when the sounding note's analysis ended
    float windowCorrelations[kLagCount] = {};  // history correlations of the last candidate test (its neighbours
                                               // only when the candidate's own value was in range)
    float previousBend = 0.0f;          // raw bend of the previous TrackingBend sample
    int samplesSinceBendMessage = 0;
    std::uint8_t lastNoteNumber = 0;    // note of the last note-on; every note-off carries it

private:
    struct BlockSettings
    {
        float confidenceThreshold;
        float referenceLevel;
        bool legato;
        bool bends;
        float quietMeanLevel;  // a mean level at or below it is surely too quiet for a first note (or NaN)
    };

    // What following a note on one sample came to.
    enum class Follow
    {
        Waiting,      // not every correlator of the range has seen its window yet
        Following,
        NoteChanged,  // end the note with a bend reset and a note-off
        LegatoMoved,  // end the note with a note-off; the next onset finds the new one
        Released      // the release tests hold (the sample is only counted)
    };

    // What the sample loop keeps in locals: the counters, the level and the onset detector of every sample.
    struct Counters
    {
        int sinceOnset;
        int sinceNoteOff;
        int levelPhase;  // samplesSinceOnset modulo the level block
        float sum;
        float running;
        float block;
        OnsetDetector detector;
    };

    // The input filters while a chunk goes through; samples 0..end-1 of it are filtered (and in recentInput).
    struct ChunkFilter
    {
        BiquadFilter first;
        BiquadFilter second;
        int end;
    };

    static constexpr int kFilterChunk = 256;

    static float quietMeanLevelFor(float reference, float floorDecibels) noexcept;
    // Whether a level block below the release level ends the sounding note. A note followed with bends on is
    // ended by its pitch instead, so that a quiet tail keeps bending; but only when bends were on as it began
    // to be followed: a note held or followed without them that sees bends switched on would otherwise stay
    // on in silence until the next note.
    bool silenceEndsNote() const noexcept { return !(settings.bends && followedWithBends); }
    // Whether the level block whose peak is `block` releases the sounding note (`silenceEnds` as
    // silenceEndsNote gives it). Digital silence (a block of zeros) releases a note followed with bends too:
    // the fine search has nothing to follow there, and its running sums keep what the note left in them, so
    // that its bend could stay within bounds and the note sound on for good.
    static bool silenceReleases(bool silenceEnds, float block) noexcept
    {
        return (silenceEnds && block < 0.01) || block == 0.0f;
    }
    void processChunk(const float* input, int count) noexcept;
    Counters loadCounters(int levelPhase, int sinceOnsetBefore) const noexcept;
    void storeCounters(const Counters& c) noexcept;
    void countSample(Counters& c, float magnitude) const noexcept;
    void filterOne(const float* clean, ChunkFilter& f) noexcept;
    void pushFiltered(float value) noexcept;
    void pushFollowed(const float* values, int count) noexcept;
    void emitBend(float smooth) noexcept;
    template <bool waiting>
    int runQuiet(const float* clean, int k, int count, Counters& counters, ChunkFilter& f) noexcept;
    template <bool waiting, bool filtering>
    int quietRun(const float* clean, int k, int end, Counters& c, BiquadFilter& first, BiquadFilter& second) noexcept;
    void resetOnsetDetector() noexcept;
    void startAnalysis() noexcept;
    void endAnalysis() noexcept;
    void acceptCandidate(int index) noexcept;
    bool isLocalCorrelationMaximum(int index) noexcept;
    float historyCorrelation(int lag) const noexcept;
    // Writes results[0..2]; a lag of 0 stands for none.
    void historyCorrelations(int lagA, int lagB, int lagC, float* results) const noexcept;
    void clearSetWindowCorrelations() noexcept;
    void releaseStep() noexcept;
    Follow followNote(const float* recent) noexcept;
    float rawBend(int bestLag) const noexcept;
    Follow bendFrom(float best, float raw, float smooth) noexcept;
    int followValid(const float* clean, int k, int count, Counters& c, ChunkFilter& f, Follow& outcome) noexcept;

    void emitRawMessage(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) noexcept;
    void emitNoteOn(int note, int velocity) noexcept;
    void emitNoteOff() noexcept;
    void emitPitchBend(std::uint8_t low, std::uint8_t high) noexcept;
    void emitBendReset() noexcept;

    void publishLevel() noexcept;

    BlockSettings settings {};
    float quietMeanLevelReference = std::numeric_limits<float>::quiet_NaN();  // the reference level it was made for
    float filteredChunk[kFilterChunk] = {};
    alignas(64) float bankSums[AutocorrelationBank::kMaxBlock * AutocorrelationBank::kSumsStride] = {};
    const TrackerKernels* kernels;
    int windowCorrelationsSet = -1;       // first of the three windowCorrelations entries set, or -1
    MidiEventRecord* events = nullptr;
    int eventCount = 0;
    int eventCapacity = 0;
    int onsetCounterWrap;  // a multiple of the level block, subtracted before samplesSinceOnset overflows
    std::atomic<std::uint64_t> publishedLevel { 0 };  // levelSum's bits and samplesSinceOnset, for any thread
};
