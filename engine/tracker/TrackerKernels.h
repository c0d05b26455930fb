#pragma once
#include "KernelPath.h"

// The filtered input as the batched fine search reads it (see FollowHistory): the sample k before the newest
// is values[newest + k], and the sample 2L + 1 before the newest is halves[p][h + L] with p = (newest + 1) & 1
// and h = (newest + 1) >> 1.
struct FollowView
{
    const float* values;
    const float* halves[2];
    int newest;
};

// One sample's part of a FollowView, `age` samples older than its newest: values[L] is x[L] of that
// sample's view, half[L] is x[2L + 1]. Plain pointer arithmetic, inlined into every kernel path.
struct SampleView
{
    const float* values;
    const float* half;
};

__attribute__((always_inline)) inline SampleView sampleView(const FollowView& history, int age)
{
    const int newest = history.newest + age;
    return SampleView { history.values + newest, history.halves[(newest + 1) & 1] + ((newest + 1) >> 1) };
}

// The tracker's inner loops, in one form per kernel path. Every form gives exactly the result of the plain
// one (the same single-precision operations, the same order of additions per output; comparisons are
// ordered, so NaN compares false as in C++); the vector forms only compute several outputs at a time.
// Pure functions on caller-owned memory; callable from any thread.
struct TrackerKernels
{
    static constexpr float kNoPeak = -1000000.0f;  // the value of "no peak found"

    // Samples one block of the correlation bank accumulates at most.
    static constexpr int kMaxBlock = 16;
    // Stride of the rows of sums written per sample: the 62 sums padded to a whole number of vectors.
    static constexpr int kSumsStride = 64;

    KernelPath path;

    // For each sample j of the block in turn (count from 1 to kMaxBlock), sums[i] += h[j] * h[j - lags[i]]
    // for i = 0..61 (62 sums), each product rounded to single before it is added; then row j of sumsAfter
    // (sumsAfter + kSumsStride * j) gets the 62 sums, followed by two zeros. h[-lags[0]] .. h[count - 1]
    // must be readable, and h[count .. kMaxBlock - 1] too (their values are not used).
    void (*accumulateBlock)(float* sums, const int* lags, const float* h, int count, float* sumsAfter) noexcept;

    // The best positive local maximum of sums[1..60] (of 62 sums): the first index with the greatest value
    // among those with sums[i] > 0, > sums[i-1] and > sums[i+1]. Without one: value -1000000 and index 0.
    // `hint` (any int) is a likely index, such as the last one found; it changes only the speed.
    void (*findBestLocalPeak)(const float* sums, int hint, float& value, int& index) noexcept;

    // The sliding-window correlators firstLag..endLag-1 (see LagCorrelatorSet) updated with the newest
    // sample, x[k] being the sample k before the newest (x[0 .. 2 * endLag + 16] readable), then the first
    // strictly greatest output of the range above `best`: bestLag becomes its lag and best its value, or
    // both stay when none exceeds best. out[L] gets the output of every lag valid after the update.
    // knownValid: every lag of the range was valid before (their counts need no update). Returns whether
    // every lag of the range is valid; when not, best and bestLag are unspecified. State arrays aligned
    // to 64 bytes.
    bool (*updateAndSearch)(int firstLag, int endLag, const float* x, int* count, float* sumProducts,
                            float* sumSquares, float* out, float& best, int& bestLag, bool knownValid) noexcept;

    // Samples followBlock takes at most.
    static constexpr int kMaxFollow = 4;

    // The correlators firstLag..endLag-1, every one valid already, updated with `count` (1..kMaxFollow) new
    // samples in turn; `view` is at the last of them (ages 0 .. 2 * endLag + count + 16 readable). For each
    // sample j in turn (0 the oldest), best[j] and bestLag[j] get the first strictly greatest output of the
    // range above startBest (startBest and startLag when none exceeds it). The outputs themselves are not
    // kept. State arrays aligned to 64 bytes; scratch holds followScratchSize(endLag) floats.
    void (*followBlock)(int firstLag, int endLag, const FollowView& view, int count, float* sumProducts,
                        float* sumSquares, float* scratch, float startBest, int startLag, float* best,
                        int* bestLag) noexcept;
    static constexpr int followScratchSize(int endLag) { return kMaxFollow * (endLag + 32); }

    // True when r = (S - E) / E, with S = sum older[k] * newer[k] and E = sum newer[k]^2 added in order k = 0,
    // 1, ... in single precision and the difference and quotient rounded to single, is surely at most `low`
    // or at least `high`. Decided from sums in another order and a bound on the rounding error of both; false
    // when the bound cannot decide (always false in the plain form), so the caller then forms r itself.
    bool (*correlationSurelyOutside)(const float* older, const float* newer, int length, double low,
                                     double high) noexcept;
};

// The kernels of `path`; a path this processor lacks gives the plain ones.
const TrackerKernels& trackerKernels(KernelPath path) noexcept;

// Index of the first strictly greatest value of values[0..count-1] that exceeds `best` (NaN never does), or
// -1 when none does; `best` becomes that value. Plain loop.
int firstStrictMaximum(const float* values, int count, float& best) noexcept;

// The kernel tables of each form (the vector ones exist only on x86).
extern const TrackerKernels kPlainKernels;
#if defined(__x86_64__) || defined(__i386__)
extern const TrackerKernels kAvx2Kernels;
extern const TrackerKernels kAvx512Kernels;
#endif
