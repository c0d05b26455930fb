#include "TrackerKernels.h"

#if defined(__x86_64__) || defined(__i386__)
#include "CorrelationBound.h"

#include <immintrin.h>

#include <algorithm>
#include <cstdint>

// GCC 12 warns about the deliberately undefined start vector inside its own reduce intrinsics.
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

// The AVX-512 forms: 16 lanes, each doing exactly the operations of the plain loop for one output.

#define TOVRA_AVX512 __attribute__((target("avx512f,bmi2")))
#define TOVRA_AVX512_INLINE __attribute__((target("avx512f,bmi2"), always_inline)) inline

namespace
{
TOVRA_AVX512_INLINE __mmask16 firstLanes(int count)
{
    return count >= 16 ? static_cast<__mmask16>(0xFFFF) : static_cast<__mmask16>((1u << std::max(count, 0)) - 1u);
}

// ---- correlation bank ------------------------------------------------------------------------------

// r[k] lane j becomes r[j] lane k.
TOVRA_AVX512_INLINE void transpose16(__m512 (&r)[16])
{
    __m512 t[16];
    for (int i = 0; i < 8; ++i)
    {
        t[2 * i] = _mm512_unpacklo_ps(r[2 * i], r[2 * i + 1]);
        t[2 * i + 1] = _mm512_unpackhi_ps(r[2 * i], r[2 * i + 1]);
    }
    // u[4 g + c]: in each 128-bit block b, column 4 b + c of rows 4 g .. 4 g + 3.
    __m512 u[16];
    for (int g = 0; g < 4; ++g)
    {
        const __m512d a = _mm512_castps_pd(t[4 * g]), b = _mm512_castps_pd(t[4 * g + 1]);
        const __m512d c = _mm512_castps_pd(t[4 * g + 2]), d = _mm512_castps_pd(t[4 * g + 3]);
        u[4 * g] = _mm512_castpd_ps(_mm512_unpacklo_pd(a, c));
        u[4 * g + 1] = _mm512_castpd_ps(_mm512_unpackhi_pd(a, c));
        u[4 * g + 2] = _mm512_castpd_ps(_mm512_unpacklo_pd(b, d));
        u[4 * g + 3] = _mm512_castpd_ps(_mm512_unpackhi_pd(b, d));
    }
    for (int c = 0; c < 4; ++c)
    {
        const __m512 lowA = _mm512_shuffle_f32x4(u[c], u[4 + c], 0x44);        // blocks 0, 1 of row groups 0, 1
        const __m512 highA = _mm512_shuffle_f32x4(u[c], u[4 + c], 0xEE);       // blocks 2, 3
        const __m512 lowB = _mm512_shuffle_f32x4(u[8 + c], u[12 + c], 0x44);   // row groups 2, 3
        const __m512 highB = _mm512_shuffle_f32x4(u[8 + c], u[12 + c], 0xEE);
        r[c] = _mm512_shuffle_f32x4(lowA, lowB, 0x88);
        r[4 + c] = _mm512_shuffle_f32x4(lowA, lowB, 0xDD);
        r[8 + c] = _mm512_shuffle_f32x4(highA, highB, 0x88);
        r[12 + c] = _mm512_shuffle_f32x4(highA, highB, 0xDD);
    }
}

// Per group of 16 lags: the products of the block's samples with each lag's delayed samples are formed
// with time along the lanes (one plain load per lag instead of a gather per sample), turned so that the
// lags lie along the lanes, and added to the sums sample by sample.
TOVRA_AVX512 void accumulateBlockAvx512(float* sums, const int* lags, const float* h, int count, float* sumsAfter) noexcept
{
    const __mmask16 inBlock = firstLanes(count);
    const __m512 samples = _mm512_maskz_loadu_ps(inBlock, h);
    for (int group = 0; group < 4; ++group)
    {
        const int lagsInGroup = group < 3 ? 16 : 14;
        __m512 rows[16];
        for (int k = 0; k < 16; ++k)
            rows[k] = k < lagsInGroup ? _mm512_mul_ps(samples, _mm512_maskz_loadu_ps(inBlock, h - lags[16 * group + k]))
                                      : _mm512_setzero_ps();
        transpose16(rows);
        const __mmask16 lanes = firstLanes(lagsInGroup);
        __m512 sum = _mm512_maskz_loadu_ps(lanes, sums + 16 * group);
        for (int j = 0; j < count; ++j)
        {
            sum = _mm512_add_ps(sum, rows[j]);
            _mm512_storeu_ps(sumsAfter + TrackerKernels::kSumsStride * j + 16 * group, sum);
        }
        _mm512_mask_storeu_ps(sums + 16 * group, lanes, sum);
    }
}

// The greatest of the candidates (peak lanes hold their sum, the others -1000000) and the first position
// that holds it; lane k of register j stands for position 16 j + k. No candidate: value -1000000 and
// index 0.
TOVRA_AVX512_INLINE void pickFirstGreatestPeak(const float* sums, const __m512 (&candidates)[4],
                                               const __mmask16 (&peaks)[4], float& value, int& index)
{
    const float greatest = _mm512_reduce_max_ps(
        _mm512_max_ps(_mm512_max_ps(candidates[0], candidates[1]), _mm512_max_ps(candidates[2], candidates[3])));
    if (!(greatest > TrackerKernels::kNoPeak))
    {
        value = TrackerKernels::kNoPeak;
        index = 0;
        return;
    }
    const __m512 target = _mm512_set1_ps(greatest);
    std::uint64_t holding = 0;
    for (int j = 0; j < 4; ++j)
        holding |= static_cast<std::uint64_t>(_mm512_mask_cmp_ps_mask(peaks[j], candidates[j], target, _CMP_EQ_OQ)) << (16 * j);
    index = __builtin_ctzll(holding);
    value = sums[index];  // the first of equal values, with its own bits
}

// Positions 1..60 as four independent vectors: the local-maximum tests are combined as masks. When the
// hint is a peak and no peak lies above it (nor level with it at a lower index), it is the answer; else the
// greatest candidate is found by a max reduction and its first position by the lowest set bit of the
// "equals the greatest" masks.
TOVRA_AVX512 void findBestLocalPeakAvx512(const float* sums, int hint, float& value, int& index) noexcept
{
    // Quickest: the hint is positive and every other sum lies below it (then it is the only maximum).
    if (hint >= 1 && hint <= 60 && sums[hint] > 0.0f)
    {
        const __m512 v = _mm512_set1_ps(sums[hint]);
        std::uint64_t notBelow = 0;
        for (int j = 0; j < 4; ++j)
        {
            const __mmask16 lanes = j < 3 ? static_cast<__mmask16>(0xFFFF) : static_cast<__mmask16>(0x3FFF);
            notBelow |= static_cast<std::uint64_t>(_mm512_mask_cmp_ps_mask(lanes, _mm512_maskz_loadu_ps(lanes, sums + 16 * j), v,
                                                                           _CMP_NLT_UQ)) << (16 * j);
        }
        if (notBelow == std::uint64_t { 1 } << hint)
        {
            value = sums[hint];
            index = hint;
            return;
        }
    }
    const __m512 none = _mm512_set1_ps(TrackerKernels::kNoPeak);
    const __m512 zero = _mm512_setzero_ps();
    __m512 values[4];
    __mmask16 peaks[4];
    std::uint64_t peakBits = 0;
    for (int j = 0; j < 4; ++j)
    {
        // Positions 1..60 only: lane 0 of the first vector and lanes 13..15 of the last are left out.
        const __mmask16 inner = j == 0 ? static_cast<__mmask16>(0xFFFE) : j < 3 ? static_cast<__mmask16>(0xFFFF)
                                                                               : static_cast<__mmask16>(0x1FFF);
        const __m512 c = _mm512_maskz_loadu_ps(inner, sums + 16 * j);
        const __m512 before = _mm512_maskz_loadu_ps(inner, sums + 16 * j - 1);
        const __m512 after = _mm512_maskz_loadu_ps(inner, sums + 16 * j + 1);
        const __mmask16 positive = _mm512_cmp_ps_mask(c, zero, _CMP_GT_OQ);
        const __mmask16 aboveBefore = _mm512_cmp_ps_mask(c, before, _CMP_GT_OQ);
        const __mmask16 aboveAfter = _mm512_cmp_ps_mask(c, after, _CMP_GT_OQ);
        peaks[j] = static_cast<__mmask16>(inner & positive & aboveBefore & aboveAfter);
        values[j] = c;
        peakBits |= static_cast<std::uint64_t>(peaks[j]) << (16 * j);
    }
    if (hint >= 1 && hint <= 60 && ((peakBits >> hint) & 1u) != 0)
    {
        const __m512 v = _mm512_set1_ps(sums[hint]);
        std::uint64_t above = 0, level = 0;
        for (int j = 0; j < 4; ++j)
        {
            above |= static_cast<std::uint64_t>(_mm512_mask_cmp_ps_mask(peaks[j], values[j], v, _CMP_GT_OQ)) << (16 * j);
            level |= static_cast<std::uint64_t>(_mm512_mask_cmp_ps_mask(peaks[j], values[j], v, _CMP_EQ_OQ)) << (16 * j);
        }
        if (above == 0 && (level & ((std::uint64_t { 1 } << hint) - 1u)) == 0)
        {
            value = sums[hint];
            index = hint;
            return;
        }
    }
    __m512 candidates[4];
    for (int j = 0; j < 4; ++j)
        candidates[j] = _mm512_mask_mov_ps(none, peaks[j], values[j]);
    pickFirstGreatestPeak(sums, candidates, peaks, value, index);
}

// ---- fine search -----------------------------------------------------------------------------------

// The correlator update and the search for the first strictly greatest output in one pass over the lags.
// Lane k of a step handles one lag with exactly the operations of the plain loop. Steps start on lags that
// are multiples of 16, so the state arrays are read and written on whole cache lines; lanes outside the
// range are masked off. Two sets of per-lane maxima take alternate steps (so that their compare-and-keep
// chains overlap); each keeps the first lag of its greatest value, and all 32 are merged by value, then by
// the lowest lag, which gives the first strictly greatest output of the range.
struct LaneBest
{
    __m512 value;
    __m512i lag;
};

template <bool knownValid, bool partial>
TOVRA_AVX512_INLINE void updateStep(int lag, __mmask16 active, const float* x, int* count, float* sumProducts,
                                    float* sumSquares, float* out, __m512 newest, LaneBest& lanes, __mmask16& allValid,
                                    const __m512* given = nullptr)
{
    const __m512i iota = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m512i evens = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
    const __m512i lags = _mm512_add_epi32(_mm512_set1_epi32(lag), iota);

    // x[2L + 1] of lane k is element 2k of x[2 lag + 1 ...]: the low load serves lanes 0..7, the high 8..15;
    // only the even elements of active lanes are read.
    __m512 delayed, leaving, oddLow, oddHigh;
    if (partial)
    {
        const unsigned spread = _pdep_u32(active, 0x55555555u);
        delayed = _mm512_maskz_loadu_ps(active, x + lag);
        leaving = _mm512_maskz_loadu_ps(active, x + lag + 1);
        oddLow = _mm512_maskz_loadu_ps(static_cast<__mmask16>(spread & 0xFFFFu), x + 2 * lag + 1);
        oddHigh = _mm512_maskz_loadu_ps(static_cast<__mmask16>(spread >> 16), x + 2 * lag + 17);
    }
    else if (given != nullptr)
    {
        // x[lag .. lag + 15] and x[lag + 1 .. lag + 16], shifted out of registers the caller loaded.
        delayed = given[0];
        leaving = _mm512_castsi512_ps(_mm512_alignr_epi32(_mm512_castps_si512(given[1]), _mm512_castps_si512(given[0]), 1));
        oddLow = _mm512_loadu_ps(x + 2 * lag + 1);
        oddHigh = _mm512_maskz_loadu_ps(0x7FFF, x + 2 * lag + 17);  // x[2 lag + 32] is not needed
    }
    else
    {
        delayed = _mm512_loadu_ps(x + lag);
        leaving = _mm512_loadu_ps(x + lag + 1);
        oddLow = _mm512_loadu_ps(x + 2 * lag + 1);
        oddHigh = _mm512_maskz_loadu_ps(0x7FFF, x + 2 * lag + 17);
    }
    const __m512 leavingDelayed = _mm512_permutex2var_ps(oddLow, evens, oddHigh);

    // Lags that were all valid before stay valid, and their counts no longer change.
    const __m512i c = knownValid ? _mm512_setzero_si512()
                                 : partial ? _mm512_maskz_load_epi32(active, count + lag) : _mm512_load_si512(count + lag);
    const __mmask16 valid = knownValid ? active : _mm512_mask_cmpgt_epi32_mask(active, c, lags);

    const __m512 oldProducts = partial ? _mm512_maskz_load_ps(active, sumProducts + lag) : _mm512_load_ps(sumProducts + lag);
    const __m512 oldSquares = partial ? _mm512_maskz_load_ps(active, sumSquares + lag) : _mm512_load_ps(sumSquares + lag);
    __m512 p = _mm512_add_ps(oldProducts, _mm512_mul_ps(newest, delayed));
    __m512 s = _mm512_add_ps(oldSquares, _mm512_mul_ps(delayed, delayed));
    __m512 correlation;
    if (knownValid && !partial)
    {
        p = _mm512_sub_ps(p, _mm512_mul_ps(leaving, leavingDelayed));
        s = _mm512_sub_ps(s, _mm512_mul_ps(leavingDelayed, leavingDelayed));
        correlation = _mm512_div_ps(_mm512_sub_ps(p, s), s);
        _mm512_store_ps(sumProducts + lag, p);
        _mm512_store_ps(sumSquares + lag, s);
        _mm512_storeu_ps(out + lag, correlation);
    }
    else
    {
        p = _mm512_mask_sub_ps(p, valid, p, _mm512_mul_ps(leaving, leavingDelayed));
        s = _mm512_mask_sub_ps(s, valid, s, _mm512_mul_ps(leavingDelayed, leavingDelayed));
        correlation = _mm512_maskz_div_ps(valid, _mm512_sub_ps(p, s), s);
        _mm512_mask_store_ps(sumProducts + lag, active, p);
        _mm512_mask_store_ps(sumSquares + lag, active, s);
        _mm512_mask_storeu_ps(out + lag, valid, correlation);
    }
    if (!knownValid)
    {
        const auto counting = static_cast<__mmask16>(active & ~valid);
        _mm512_mask_store_epi32(count + lag, counting, _mm512_add_epi32(c, _mm512_set1_epi32(1)));
        allValid &= static_cast<__mmask16>(valid | static_cast<__mmask16>(~active));
    }
    const __mmask16 greater = _mm512_mask_cmp_ps_mask(valid, correlation, lanes.value, _CMP_GT_OQ);
    lanes.value = _mm512_mask_mov_ps(lanes.value, greater, correlation);
    lanes.lag = _mm512_mask_mov_epi32(lanes.lag, greater, lags);
}

inline __mmask16 lanesFrom(int first, int end, int lag)
{
    const int lo = std::max(first - lag, 0);
    const int hi = std::min(end - lag, 16);
    return hi > lo ? static_cast<__mmask16>(((1u << hi) - 1u) & ~((1u << lo) - 1u)) : static_cast<__mmask16>(0);
}

template <bool knownValid>
TOVRA_AVX512 bool updateAndSearchRun(int firstLag, int endLag, const float* x, int* count, float* sumProducts,
                                     float* sumSquares, float* out, float& best, int& bestLag)
{
    const __m512 newest = _mm512_set1_ps(x[0]);
    LaneBest even { _mm512_set1_ps(best), _mm512_set1_epi32(-1) };
    LaneBest odd = even;
    __mmask16 allValid = 0xFFFF;

    int lag = firstLag & ~15;
    if (lag < firstLag)
    {
        updateStep<knownValid, true>(lag, lanesFrom(firstLag, endLag, lag), x, count, sumProducts, sumSquares, out, newest, odd, allValid);
        lag += 16;
    }
    // Whole steps: each x[L] vector also gives the previous step its x[L + 1] vector.
    if (lag + 32 <= endLag)
    {
        __m512 window[3];
        window[0] = _mm512_loadu_ps(x + lag);
        for (; lag + 32 <= endLag; lag += 32)
        {
            window[1] = _mm512_loadu_ps(x + lag + 16);
            window[2] = _mm512_loadu_ps(x + lag + 32);
            updateStep<knownValid, false>(lag, 0xFFFF, x, count, sumProducts, sumSquares, out, newest, even, allValid,
                                          window);
            updateStep<knownValid, false>(lag + 16, 0xFFFF, x, count, sumProducts, sumSquares, out, newest, odd,
                                          allValid, window + 1);
            window[0] = window[2];
        }
    }
    for (; lag < endLag; lag += 16)
        updateStep<knownValid, true>(lag, lanesFrom(firstLag, endLag, lag), x, count, sumProducts, sumSquares, out, newest, even, allValid);

    // Merge: the greatest value, then the lowest lag holding it (lanes that never moved hold `best`).
    const __m512 greater = _mm512_max_ps(even.value, odd.value);
    const float greatest = _mm512_reduce_max_ps(greater);
    if (greatest > best)
    {
        const __m512 target = _mm512_set1_ps(greatest);
        const __mmask16 inEven = _mm512_cmp_ps_mask(even.value, target, _CMP_EQ_OQ);
        const __mmask16 inOdd = _mm512_cmp_ps_mask(odd.value, target, _CMP_EQ_OQ);
        const __m512i none = _mm512_set1_epi32(0x7FFFFFFF);
        const __m512i lowest = _mm512_min_epi32(_mm512_mask_mov_epi32(none, inEven, even.lag),
                                                _mm512_mask_mov_epi32(none, inOdd, odd.lag));
        bestLag = _mm512_reduce_min_epi32(lowest);
        best = out[bestLag];  // the first of equal values, with its own bits
    }
    return allValid == 0xFFFF;
}

bool updateAndSearchAvx512(int firstLag, int endLag, const float* x, int* count, float* sumProducts, float* sumSquares,
                           float* out, float& best, int& bestLag, bool knownValid) noexcept
{
    return knownValid ? updateAndSearchRun<true>(firstLag, endLag, x, count, sumProducts, sumSquares, out, best, bestLag)
                      : updateAndSearchRun<false>(firstLag, endLag, x, count, sumProducts, sumSquares, out, best, bestLag);
}

// Several samples at once, all lags valid: each step of 16 lags keeps its sums in registers through the
// samples (oldest first), and every sample has its own per-lane maxima, merged at the end; the merges of
// different samples do not wait on each other. The values 2L + 1 back come from the follow history as plain
// loads (see FollowView).
template <bool partial>
TOVRA_AVX512_INLINE __m512 loadLanes(__mmask16 active, const float* from)
{
    return partial ? _mm512_maskz_loadu_ps(active, from) : _mm512_loadu_ps(from);
}

template <int count, bool partial>
TOVRA_AVX512_INLINE void followStep(int lag, __mmask16 active, const SampleView (&views)[count], float* sumProducts,
                                    float* sumSquares, const __m512 (&newest)[count], LaneBest (&lanes)[count])
{
    const __m512i iota = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m512i lags = _mm512_add_epi32(_mm512_set1_epi32(lag), iota);

    __m512 p = partial ? _mm512_maskz_load_ps(active, sumProducts + lag) : _mm512_load_ps(sumProducts + lag);
    __m512 s = partial ? _mm512_maskz_load_ps(active, sumSquares + lag) : _mm512_load_ps(sumSquares + lag);
    __m512 leaving = loadLanes<partial>(active, views[0].values + lag + 1);  // x[L + 1] of the oldest sample's view
    for (int j = 0; j < count; ++j)
    {
        const __m512 delayed = loadLanes<partial>(active, views[j].values + lag);
        const __m512 leavingDelayed = loadLanes<partial>(active, views[j].half + lag);
        p = _mm512_add_ps(p, _mm512_mul_ps(newest[j], delayed));
        s = _mm512_add_ps(s, _mm512_mul_ps(delayed, delayed));
        p = _mm512_sub_ps(p, _mm512_mul_ps(leaving, leavingDelayed));
        s = _mm512_sub_ps(s, _mm512_mul_ps(leavingDelayed, leavingDelayed));
        const __m512 r = _mm512_div_ps(_mm512_sub_ps(p, s), s);
        const __mmask16 greater = _mm512_mask_cmp_ps_mask(active, r, lanes[j].value, _CMP_GT_OQ);
        lanes[j].value = _mm512_mask_mov_ps(lanes[j].value, greater, r);
        lanes[j].lag = _mm512_mask_mov_epi32(lanes[j].lag, greater, lags);
        leaving = delayed;  // the next sample's x[L + 1] is this one's x[L]
    }
    if (partial)
    {
        _mm512_mask_store_ps(sumProducts + lag, active, p);
        _mm512_mask_store_ps(sumSquares + lag, active, s);
    }
    else
    {
        _mm512_store_ps(sumProducts + lag, p);
        _mm512_store_ps(sumSquares + lag, s);
    }
}

template <int count>
TOVRA_AVX512 void followRun(int firstLag, int endLag, const FollowView& history, float* sumProducts, float* sumSquares,
                            float*, float startBest, int startLag, float* best, int* bestLag)
{
    __m512 newest[count];
    LaneBest lanes[count];
    SampleView views[count];
    for (int j = 0; j < count; ++j)
    {
        views[j] = sampleView(history, count - 1 - j);
        newest[j] = _mm512_set1_ps(views[j].values[0]);
        lanes[j] = { _mm512_set1_ps(startBest), _mm512_set1_epi32(-1) };
    }
    int lag = firstLag & ~15;
    if (lag < firstLag)
    {
        followStep<count, true>(lag, lanesFrom(firstLag, endLag, lag), views, sumProducts, sumSquares, newest, lanes);
        lag += 16;
    }
    for (; lag + 16 <= endLag; lag += 16)
        followStep<count, false>(lag, 0xFFFF, views, sumProducts, sumSquares, newest, lanes);
    if (lag < endLag)
        followStep<count, true>(lag, lanesFrom(firstLag, endLag, lag), views, sumProducts, sumSquares, newest, lanes);

    // Per sample: the greatest value, then the lowest lag holding it, with that lane's own bits.
    for (int j = 0; j < count; ++j)
    {
        best[j] = startBest;
        bestLag[j] = startLag;
        const float greatest = _mm512_reduce_max_ps(lanes[j].value);
        if (!(greatest > startBest))
            continue;
        const __mmask16 holding = _mm512_cmp_ps_mask(lanes[j].value, _mm512_set1_ps(greatest), _CMP_EQ_OQ);
        const int lowest = _mm512_mask_reduce_min_epi32(holding, lanes[j].lag);
        const __mmask16 at = _mm512_mask_cmpeq_epi32_mask(holding, lanes[j].lag, _mm512_set1_epi32(lowest));
        bestLag[j] = lowest;
        best[j] = _mm512_cvtss_f32(_mm512_maskz_compress_ps(at, lanes[j].value));
    }
}

void followBlockAvx512(int firstLag, int endLag, const FollowView& history, int count, float* sumProducts,
                       float* sumSquares, float* scratch, float startBest, int startLag, float* best, int* bestLag) noexcept
{
    switch (count)
    {
        case 1: return followRun<1>(firstLag, endLag, history, sumProducts, sumSquares, scratch, startBest, startLag, best, bestLag);
        case 2: return followRun<2>(firstLag, endLag, history, sumProducts, sumSquares, scratch, startBest, startLag, best, bestLag);
        case 3: return followRun<3>(firstLag, endLag, history, sumProducts, sumSquares, scratch, startBest, startLag, best, bestLag);
        default: return followRun<4>(firstLag, endLag, history, sumProducts, sumSquares, scratch, startBest, startLag, best, bestLag);
    }
}

// ---- history correlation ---------------------------------------------------------------------------

TOVRA_AVX512 bool correlationSurelyOutsideAvx512(const float* older, const float* newer, int length, double low,
                                                 double high) noexcept
{
    if (length < 1)
        return false;
    __m512 p = _mm512_setzero_ps(), m = _mm512_setzero_ps(), e = _mm512_setzero_ps();
    for (int k = 0; k < length; k += 16)
    {
        const __mmask16 active = firstLanes(length - k);
        const __m512 a = _mm512_maskz_loadu_ps(active, older + k);
        const __m512 b = _mm512_maskz_loadu_ps(active, newer + k);
        const __m512 ab = _mm512_mul_ps(a, b);
        p = _mm512_add_ps(p, ab);
        m = _mm512_add_ps(m, _mm512_abs_ps(ab));
        e = _mm512_add_ps(e, _mm512_mul_ps(b, b));
    }
    return correlationSurelyOutsideFromSums(_mm512_reduce_add_ps(p), _mm512_reduce_add_ps(m), _mm512_reduce_add_ps(e),
                                            length, low, high);
}
}  // namespace

const TrackerKernels kAvx512Kernels = { KernelPath::Avx512, accumulateBlockAvx512, findBestLocalPeakAvx512,
                                        updateAndSearchAvx512, followBlockAvx512, correlationSurelyOutsideAvx512 };
#endif
