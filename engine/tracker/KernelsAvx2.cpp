#include "TrackerKernels.h"

#if defined(__x86_64__) || defined(__i386__)
#include "CorrelationBound.h"

#include <immintrin.h>

#include <algorithm>
#include <climits>
#include <cstdint>

// The AVX2 forms: 8 lanes, each doing exactly the operations of the plain loop for one output. Lane masks
// are vectors of all-ones or zero lanes.

#define TOVRA_AVX2 __attribute__((target("avx2,bmi2")))
#define TOVRA_AVX2_INLINE __attribute__((target("avx2,bmi2"), always_inline)) inline

namespace
{
// Lanes from..to-1 of 8 set.
TOVRA_AVX2_INLINE __m256i laneRange(int from, int to)
{
    const __m256i iota = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    return _mm256_andnot_si256(_mm256_cmpgt_epi32(_mm256_set1_epi32(from), iota),
                               _mm256_cmpgt_epi32(_mm256_set1_epi32(to), iota));
}

TOVRA_AVX2_INLINE float horizontalMax(__m256 v)
{
    __m128 m = _mm_max_ps(_mm256_castps256_ps128(v), _mm256_extractf128_ps(v, 1));
    m = _mm_max_ps(m, _mm_movehl_ps(m, m));
    m = _mm_max_ss(m, _mm_shuffle_ps(m, m, 1));
    return _mm_cvtss_f32(m);
}

TOVRA_AVX2_INLINE int horizontalMin(__m256i v)
{
    __m128i m = _mm_min_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    m = _mm_min_epi32(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(1, 0, 3, 2)));
    m = _mm_min_epi32(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_cvtsi128_si32(m);
}

// ---- correlation bank ------------------------------------------------------------------------------

// r[k] lane j becomes r[j] lane k.
TOVRA_AVX2_INLINE void transpose8(__m256 (&r)[8])
{
    __m256 t[8], u[8];
    for (int i = 0; i < 4; ++i)
    {
        t[2 * i] = _mm256_unpacklo_ps(r[2 * i], r[2 * i + 1]);
        t[2 * i + 1] = _mm256_unpackhi_ps(r[2 * i], r[2 * i + 1]);
    }
    for (int g = 0; g < 2; ++g)
    {
        u[4 * g] = _mm256_shuffle_ps(t[4 * g], t[4 * g + 2], 0x44);
        u[4 * g + 1] = _mm256_shuffle_ps(t[4 * g], t[4 * g + 2], 0xEE);
        u[4 * g + 2] = _mm256_shuffle_ps(t[4 * g + 1], t[4 * g + 3], 0x44);
        u[4 * g + 3] = _mm256_shuffle_ps(t[4 * g + 1], t[4 * g + 3], 0xEE);
    }
    for (int c = 0; c < 4; ++c)
    {
        r[c] = _mm256_permute2f128_ps(u[c], u[4 + c], 0x20);
        r[4 + c] = _mm256_permute2f128_ps(u[c], u[4 + c], 0x31);
    }
}

// The products of one group's 8 lags (rows of `delayed`, 6 in the last group) with 8 samples, time along
// the lanes, turned so that the lags lie along the lanes, then added to `sum` sample by sample (the first
// `inHalf` of them), each sum stored to its row of sumsAfter.
template <int lagsInGroup>
TOVRA_AVX2_INLINE __m256 accumulateEight(__m256 sum, __m256 samples, const float* const (&delayed)[8], int first,
                                         int inHalf, float* out)
{
    __m256 rows[8];
    for (int k = 0; k < 8; ++k)
        rows[k] = k < lagsInGroup ? _mm256_mul_ps(samples, _mm256_loadu_ps(delayed[k] + first)) : _mm256_setzero_ps();
    transpose8(rows);
    for (int j = 0; j < 8; ++j)
    {
        if (j == inHalf)
            break;
        sum = _mm256_add_ps(sum, rows[j]);
        _mm256_storeu_ps(out + TrackerKernels::kSumsStride * (first + j), sum);
    }
    return sum;
}

template <int lagsInGroup>
TOVRA_AVX2_INLINE void accumulateGroup(float* sums, const int* lags, const float* h, int count, __m256 low,
                                       __m256 high, float* out)
{
    const float* delayed[8];
    for (int k = 0; k < 8; ++k)
        delayed[k] = h - lags[k < lagsInGroup ? k : 0];
    const __m256i lanes = laneRange(0, lagsInGroup);
    __m256 sum = lagsInGroup == 8 ? _mm256_loadu_ps(sums) : _mm256_maskload_ps(sums, lanes);
    sum = accumulateEight<lagsInGroup>(sum, low, delayed, 0, std::min(count, 8), out);
    if (count > 8)
        sum = accumulateEight<lagsInGroup>(sum, high, delayed, 8, count - 8, out);
    if (lagsInGroup == 8)
        _mm256_storeu_ps(sums, sum);
    else
        _mm256_maskstore_ps(sums, lanes, sum);
}

// As the AVX-512 form: per group of 8 lags and 8 samples, products with time along the lanes, turned so
// that the lags lie along the lanes, then added sample by sample. The samples are loaded once for all
// groups, and each group's delayed rows are addressed from one pointer per lag.
TOVRA_AVX2 void accumulateBlockAvx2(float* sums, const int* lags, const float* h, int count, float* sumsAfter) noexcept
{
    const __m256 low = _mm256_loadu_ps(h);
    const __m256 high = _mm256_loadu_ps(h + 8);
    for (int group = 0; group < 7; ++group)
        accumulateGroup<8>(sums + 8 * group, lags + 8 * group, h, count, low, high, sumsAfter + 8 * group);
    accumulateGroup<6>(sums + 56, lags + 56, h, count, low, high, sumsAfter + 56);
}

// As the AVX-512 form: peak masks, the hint taken when no peak lies above it, else a max reduction. The
// sums are read with plain loads only, none outside the 62: the vectors start at positions kPeakBase[j] (the
// first one position late and the last few early, so that the neighbours before and after lie inside too),
// and a lane's bit goes to its own position (overlapping lanes give the same bit twice).
constexpr int kPeakBase[8] = { 1, 8, 16, 24, 32, 40, 48, 53 };

TOVRA_AVX2 void findBestLocalPeakAvx2(const float* sums, int hint, float& value, int& index) noexcept
{
    __m256 values[8];
    for (int j = 0; j < 8; ++j)
        values[j] = _mm256_loadu_ps(sums + kPeakBase[j]);
    const bool hinted = hint >= 1 && hint <= 60;
    // Quickest: the hint is positive and every other sum lies below it (then it is the only maximum).
    if (hinted && sums[hint] > 0.0f)
    {
        const float h = sums[hint];
        const __m256 v = _mm256_set1_ps(h);
        std::uint64_t notBelow = 0;
        for (int j = 0; j < 8; ++j)
            notBelow |= static_cast<std::uint64_t>(_mm256_movemask_ps(_mm256_cmp_ps(values[j], v, _CMP_NLT_UQ))) << kPeakBase[j];
        // Positions 0 and 61, outside the vectors.
        notBelow |= static_cast<std::uint64_t>(!(sums[0] < h)) | static_cast<std::uint64_t>(!(sums[61] < h)) << 61;
        if (notBelow == std::uint64_t { 1 } << hint)
        {
            value = h;
            index = hint;
            return;
        }
    }
    const __m256 none = _mm256_set1_ps(TrackerKernels::kNoPeak);
    const __m256 zero = _mm256_setzero_ps();
    __m256 peaks[8];
    std::uint64_t peakBits = 0;
    for (int j = 0; j < 8; ++j)
    {
        const __m256 c = values[j];
        const __m256 before = _mm256_loadu_ps(sums + kPeakBase[j] - 1);
        const __m256 after = _mm256_loadu_ps(sums + kPeakBase[j] + 1);
        peaks[j] = _mm256_and_ps(_mm256_cmp_ps(c, zero, _CMP_GT_OQ),
                                 _mm256_and_ps(_mm256_cmp_ps(c, before, _CMP_GT_OQ), _mm256_cmp_ps(c, after, _CMP_GT_OQ)));
        peakBits |= static_cast<std::uint64_t>(_mm256_movemask_ps(peaks[j])) << kPeakBase[j];
    }
    if (hinted && ((peakBits >> hint) & 1u) != 0)
    {
        const __m256 v = _mm256_set1_ps(sums[hint]);
        std::uint64_t above = 0, level = 0;
        for (int j = 0; j < 8; ++j)
        {
            above |= static_cast<std::uint64_t>(_mm256_movemask_ps(_mm256_and_ps(peaks[j], _mm256_cmp_ps(values[j], v, _CMP_GT_OQ)))) << kPeakBase[j];
            level |= static_cast<std::uint64_t>(_mm256_movemask_ps(_mm256_and_ps(peaks[j], _mm256_cmp_ps(values[j], v, _CMP_EQ_OQ)))) << kPeakBase[j];
        }
        if (above == 0 && (level & ((std::uint64_t { 1 } << hint) - 1u)) == 0)
        {
            value = sums[hint];
            index = hint;
            return;
        }
    }
    value = TrackerKernels::kNoPeak;
    index = 0;
    if (peakBits == 0)
        return;
    __m256 greatest = none;
    __m256 candidates[8];
    for (int j = 0; j < 8; ++j)
    {
        candidates[j] = _mm256_blendv_ps(none, values[j], peaks[j]);
        greatest = _mm256_max_ps(greatest, candidates[j]);
    }
    const float top = horizontalMax(greatest);
    if (!(top > TrackerKernels::kNoPeak))
        return;
    const __m256 target = _mm256_set1_ps(top);
    std::uint64_t holding = 0;
    for (int j = 0; j < 8; ++j)
    {
        const __m256 equal = _mm256_and_ps(peaks[j], _mm256_cmp_ps(candidates[j], target, _CMP_EQ_OQ));
        holding |= static_cast<std::uint64_t>(_mm256_movemask_ps(equal)) << kPeakBase[j];
    }
    index = __builtin_ctzll(holding);
    value = sums[index];  // the first of equal values, with its own bits
}

// ---- fine search -----------------------------------------------------------------------------------

// As the AVX-512 form, with 8 lanes per step and steps on lags that are multiples of 8.
struct LaneBest
{
    __m256 value;
    __m256i lag;
};

template <bool knownValid, bool partial>
TOVRA_AVX2_INLINE void updateStep(int lag, __m256i active, const float* x, int* count, float* sumProducts,
                                  float* sumSquares, float* out, __m256 newest, LaneBest& lanes, __m256i& counting)
{
    const __m256i lags = _mm256_add_epi32(_mm256_set1_epi32(lag), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    const __m256 activeLanes = _mm256_castsi256_ps(active);

    const __m256 delayed = partial ? _mm256_maskload_ps(x + lag, active) : _mm256_loadu_ps(x + lag);
    const __m256 leaving = partial ? _mm256_maskload_ps(x + lag + 1, active) : _mm256_loadu_ps(x + lag + 1);
    // x[2L + 1] for the 8 lags: the even elements of x[2 lag + 1 .. 2 lag + 16].
    const __m256 evens = _mm256_shuffle_ps(_mm256_loadu_ps(x + 2 * lag + 1), _mm256_loadu_ps(x + 2 * lag + 9),
                                           _MM_SHUFFLE(2, 0, 2, 0));
    const __m256 leavingDelayed =
        _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(evens), _MM_SHUFFLE(3, 1, 2, 0)));

    const __m256i c = knownValid ? _mm256_setzero_si256()
                                 : partial ? _mm256_maskload_epi32(count + lag, active)
                                           : _mm256_load_si256(reinterpret_cast<const __m256i*>(count + lag));
    const __m256 valid = knownValid ? activeLanes
                                    : _mm256_and_ps(activeLanes, _mm256_castsi256_ps(_mm256_cmpgt_epi32(c, lags)));

    const __m256 oldProducts = partial ? _mm256_maskload_ps(sumProducts + lag, active) : _mm256_load_ps(sumProducts + lag);
    const __m256 oldSquares = partial ? _mm256_maskload_ps(sumSquares + lag, active) : _mm256_load_ps(sumSquares + lag);
    __m256 p = _mm256_add_ps(oldProducts, _mm256_mul_ps(newest, delayed));
    __m256 s = _mm256_add_ps(oldSquares, _mm256_mul_ps(delayed, delayed));
    const __m256 slidProducts = _mm256_sub_ps(p, _mm256_mul_ps(leaving, leavingDelayed));
    const __m256 slidSquares = _mm256_sub_ps(s, _mm256_mul_ps(leavingDelayed, leavingDelayed));
    p = knownValid ? slidProducts : _mm256_blendv_ps(p, slidProducts, valid);
    s = knownValid ? slidSquares : _mm256_blendv_ps(s, slidSquares, valid);
    const __m256 correlation = _mm256_div_ps(_mm256_sub_ps(p, s), s);
    if (knownValid && !partial)
    {
        _mm256_store_ps(sumProducts + lag, p);
        _mm256_store_ps(sumSquares + lag, s);
        _mm256_storeu_ps(out + lag, correlation);
    }
    else
    {
        _mm256_maskstore_ps(sumProducts + lag, active, p);
        _mm256_maskstore_ps(sumSquares + lag, active, s);
        _mm256_maskstore_ps(out + lag, _mm256_castps_si256(valid), correlation);
    }
    if (!knownValid)
    {
        const __m256i notYet = _mm256_andnot_si256(_mm256_castps_si256(valid), active);
        _mm256_maskstore_epi32(count + lag, notYet, _mm256_add_epi32(c, _mm256_set1_epi32(1)));
        counting = _mm256_or_si256(counting, notYet);
    }
    const __m256 greater = _mm256_and_ps(valid, _mm256_cmp_ps(correlation, lanes.value, _CMP_GT_OQ));
    lanes.value = _mm256_blendv_ps(lanes.value, correlation, greater);
    lanes.lag = _mm256_castps_si256(
        _mm256_blendv_ps(_mm256_castsi256_ps(lanes.lag), _mm256_castsi256_ps(lags), greater));
}

template <bool knownValid>
TOVRA_AVX2 bool updateAndSearchRun(int firstLag, int endLag, const float* x, int* count, float* sumProducts,
                                   float* sumSquares, float* out, float& best, int& bestLag)
{
    const __m256 newest = _mm256_set1_ps(x[0]);
    LaneBest even { _mm256_set1_ps(best), _mm256_set1_epi32(-1) };
    LaneBest odd = even;
    __m256i counting = _mm256_setzero_si256();

    int lag = firstLag & ~7;
    if (lag < firstLag)
    {
        updateStep<knownValid, true>(lag, laneRange(firstLag - lag, endLag - lag), x, count, sumProducts, sumSquares, out,
                                     newest, odd, counting);
        lag += 8;
    }
    const __m256i all = _mm256_set1_epi32(-1);
    for (; lag + 16 <= endLag; lag += 16)
    {
        updateStep<knownValid, false>(lag, all, x, count, sumProducts, sumSquares, out, newest, even, counting);
        updateStep<knownValid, false>(lag + 8, all, x, count, sumProducts, sumSquares, out, newest, odd, counting);
    }
    for (; lag < endLag; lag += 8)
        updateStep<knownValid, true>(lag, laneRange(0, endLag - lag), x, count, sumProducts, sumSquares, out, newest,
                                     even, counting);

    // Merge: the greatest value, then the lowest lag holding it (lanes that never moved hold `best`).
    const float greatest = horizontalMax(_mm256_max_ps(even.value, odd.value));
    if (greatest > best)
    {
        const __m256 target = _mm256_set1_ps(greatest);
        const __m256i none = _mm256_set1_epi32(INT_MAX);
        const __m256i fromEven = _mm256_castps_si256(_mm256_blendv_ps(
            _mm256_castsi256_ps(none), _mm256_castsi256_ps(even.lag), _mm256_cmp_ps(even.value, target, _CMP_EQ_OQ)));
        const __m256i fromOdd = _mm256_castps_si256(_mm256_blendv_ps(
            _mm256_castsi256_ps(none), _mm256_castsi256_ps(odd.lag), _mm256_cmp_ps(odd.value, target, _CMP_EQ_OQ)));
        bestLag = horizontalMin(_mm256_min_epi32(fromEven, fromOdd));
        best = out[bestLag];  // the first of equal values, with its own bits
    }
    return _mm256_testz_si256(counting, counting) != 0;
}

bool updateAndSearchAvx2(int firstLag, int endLag, const float* x, int* count, float* sumProducts, float* sumSquares,
                         float* out, float& best, int& bestLag, bool knownValid) noexcept
{
    return knownValid ? updateAndSearchRun<true>(firstLag, endLag, x, count, sumProducts, sumSquares, out, best, bestLag)
                      : updateAndSearchRun<false>(firstLag, endLag, x, count, sumProducts, sumSquares, out, best, bestLag);
}

// Several samples at once, all lags valid. Steps of 8 lags keep their sums in registers through the samples
// (oldest first); two steps run side by side, so that two chains of dependent additions overlap. Each
// sample keeps only the greatest output per lane and writes its outputs to a row of the scratch; afterwards
// the first lag holding the sample's greatest value is found in that row (equal values compare equal, so
// this is the plain ascending scan's answer, with that lag's own bits). The values 2L + 1 back come from
// the follow history as plain loads (see FollowView).
template <bool partial>
TOVRA_AVX2_INLINE __m256 loadLanes(__m256i active, const float* from)
{
    return partial ? _mm256_maskload_ps(from, active) : _mm256_loadu_ps(from);
}

// `steps` (1 or 2) steps of 8 lags from `lag`; rows[j] + at is where their outputs for sample j go.
template <int count, int steps, bool partial>
TOVRA_AVX2_INLINE void followSteps(int lag, __m256i active, const SampleView (&views)[count], float* sumProducts,
                                   float* sumSquares, const float (&newest)[count], __m256 (&top)[count],
                                   float* const (&rows)[count], int at)
{
    __m256 p[steps], s[steps], leaving[steps];
    for (int k = 0; k < steps; ++k)
    {
        p[k] = partial ? _mm256_maskload_ps(sumProducts + lag, active) : _mm256_load_ps(sumProducts + lag + 8 * k);
        s[k] = partial ? _mm256_maskload_ps(sumSquares + lag, active) : _mm256_load_ps(sumSquares + lag + 8 * k);
        leaving[k] = loadLanes<partial>(active, views[0].values + lag + 8 * k + 1);  // x[L + 1], oldest view
    }
    for (int j = 0; j < count; ++j)
    {
        const __m256 x0 = _mm256_set1_ps(newest[j]);
        for (int k = 0; k < steps; ++k)
        {
            const __m256 delayed = loadLanes<partial>(active, views[j].values + lag + 8 * k);
            const __m256 leavingDelayed = loadLanes<partial>(active, views[j].half + lag + 8 * k);
            p[k] = _mm256_add_ps(p[k], _mm256_mul_ps(x0, delayed));
            s[k] = _mm256_add_ps(s[k], _mm256_mul_ps(delayed, delayed));
            p[k] = _mm256_sub_ps(p[k], _mm256_mul_ps(leaving[k], leavingDelayed));
            s[k] = _mm256_sub_ps(s[k], _mm256_mul_ps(leavingDelayed, leavingDelayed));
            __m256 r = _mm256_div_ps(_mm256_sub_ps(p[k], s[k]), s[k]);
            if (partial)  // lanes outside the range: NaN, which neither wins nor equals
                r = _mm256_blendv_ps(_mm256_set1_ps(__builtin_nanf("")), r, _mm256_castsi256_ps(active));
            _mm256_storeu_ps(rows[j] + at + 8 * k, r);
            top[j] = _mm256_max_ps(r, top[j]);  // a NaN output keeps the lane's greatest
            leaving[k] = delayed;  // the next sample's x[L + 1] is this one's x[L]
        }
    }
    for (int k = 0; k < steps; ++k)
    {
        if (partial)
        {
            _mm256_maskstore_ps(sumProducts + lag, active, p[k]);
            _mm256_maskstore_ps(sumSquares + lag, active, s[k]);
        }
        else
        {
            _mm256_store_ps(sumProducts + lag + 8 * k, p[k]);
            _mm256_store_ps(sumSquares + lag + 8 * k, s[k]);
        }
    }
}

template <int count>
TOVRA_AVX2 void followRun(int firstLag, int endLag, const FollowView& history, float* sumProducts, float* sumSquares,
                          float* scratch, float startBest, int startLag, float* best, int* bestLag)
{
    SampleView views[count];
    float newest[count];
    __m256 top[count];
    float* rows[count];
    const int start = firstLag & ~7;
    const int rowLength = (endLag - start + 7) & ~7;
    for (int j = 0; j < count; ++j)
    {
        views[j] = sampleView(history, count - 1 - j);
        newest[j] = views[j].values[0];
        top[j] = _mm256_set1_ps(startBest);
        rows[j] = scratch + j * rowLength;
    }
    int lag = start;
    if (lag < firstLag)
    {
        followSteps<count, 1, true>(lag, laneRange(firstLag - lag, endLag - lag), views, sumProducts, sumSquares, newest,
                                    top, rows, 0);
        lag += 8;
    }
    const __m256i all = _mm256_set1_epi32(-1);
    for (; lag + 16 <= endLag; lag += 16)
        followSteps<count, 2, false>(lag, all, views, sumProducts, sumSquares, newest, top, rows, lag - start);
    if (lag + 8 <= endLag)
    {
        followSteps<count, 1, false>(lag, all, views, sumProducts, sumSquares, newest, top, rows, lag - start);
        lag += 8;
    }
    if (lag < endLag)
        followSteps<count, 1, true>(lag, laneRange(0, endLag - lag), views, sumProducts, sumSquares, newest, top, rows,
                                    lag - start);

    for (int j = 0; j < count; ++j)
    {
        best[j] = startBest;
        bestLag[j] = startLag;
        const float greatest = horizontalMax(top[j]);
        if (!(greatest > startBest))
            continue;
        const __m256 target = _mm256_set1_ps(greatest);
        for (int at = 0; at < rowLength; at += 8)
        {
            const int holding = _mm256_movemask_ps(_mm256_cmp_ps(_mm256_loadu_ps(rows[j] + at), target, _CMP_EQ_OQ));
            if (holding != 0)
            {
                const int offset = at + __builtin_ctz(static_cast<unsigned>(holding));
                bestLag[j] = start + offset;
                best[j] = rows[j][offset];
                break;
            }
        }
    }
}

void followBlockAvx2(int firstLag, int endLag, const FollowView& history, int count, float* sumProducts,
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

TOVRA_AVX2 bool correlationSurelyOutsideAvx2(const float* older, const float* newer, int length, double low,
                                             double high) noexcept
{
    if (length < 1)
        return false;
    const __m256 signBit = _mm256_set1_ps(-0.0f);
    __m256 p = _mm256_setzero_ps(), m = _mm256_setzero_ps(), e = _mm256_setzero_ps();
    for (int k = 0; k < length; k += 8)
    {
        const __m256i active = laneRange(0, length - k);
        const __m256 a = _mm256_maskload_ps(older + k, active);
        const __m256 b = _mm256_maskload_ps(newer + k, active);
        const __m256 ab = _mm256_mul_ps(a, b);
        p = _mm256_add_ps(p, ab);
        m = _mm256_add_ps(m, _mm256_andnot_ps(signBit, ab));
        e = _mm256_add_ps(e, _mm256_mul_ps(b, b));
    }
    float lanes[3][8];
    _mm256_storeu_ps(lanes[0], p);
    _mm256_storeu_ps(lanes[1], m);
    _mm256_storeu_ps(lanes[2], e);
    float totals[3] = { 0.0f, 0.0f, 0.0f };
    for (int s = 0; s < 3; ++s)
        for (float v : lanes[s])
            totals[s] += v;
    return correlationSurelyOutsideFromSums(totals[0], totals[1], totals[2], length, low, high);
}
}  // namespace

const TrackerKernels kAvx2Kernels = { KernelPath::Avx2, accumulateBlockAvx2, findBestLocalPeakAvx2, updateAndSearchAvx2,
                                      followBlockAvx2, correlationSurelyOutsideAvx2 };
#endif
