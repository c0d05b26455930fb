#include "VectorKernels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TOVRA_HAVE_X86_KERNELS 1
// GCC 12 warns about the deliberately undefined start vector inside its own reduce intrinsics.
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

// Each kernel has a plain loop, which defines its result, and on x86 an AVX-512 form, used when the
// processor has it, that computes the same values lane by lane. Comparisons are ordered (NaN compares
// false, as in C++), products are rounded before they are added, and no lane sums across lanes.

namespace
{
// ---- plain forms ----------------------------------------------------------------------------------

int firstStrictMaximumPlain(const float* values, int count, float& best)
{
    int found = -1;
    for (int i = 0; i < count; ++i)
    {
        if (values[i] > best)
        {
            best = values[i];
            found = i;
        }
    }
    return found;
}

void accumulatePlain(float* sums, const int* lags, int count, const float* ring, int newestIndex, int size, float sample)
{
    for (int i = 0; i < count; ++i)
    {
        int slot = newestIndex - lags[i];
        if (slot < 0)
            slot += size;
        const float product = sample * ring[slot];
        sums[i] += product;
    }
}

void findBestLocalPeakPlain(const float* sums, int count, float& value, int& index)
{
    value = -1000000.0f;
    index = 0;
    for (int i = 1; i < count - 1; ++i)
    {
        const float c = sums[i];
        if (c > 0.0f && c > sums[i - 1] && c > sums[i + 1] && c > value)
        {
            value = c;
            index = i;
        }
    }
}

#ifdef TOVRA_HAVE_X86_KERNELS
// ---- AVX-512 forms --------------------------------------------------------------------------------
#define TOVRA_AVX512 __attribute__((target("avx512f")))

// Running per-lane maxima with the index of their first occurrence.
struct LaneMaxima
{
    __m512 value;
    __m512i index;
};

TOVRA_AVX512 inline void updateLanes(LaneMaxima& lanes, __m512 v, __mmask16 eligible, __m512i indexes)
{
    const __mmask16 greater = _mm512_mask_cmp_ps_mask(eligible, v, lanes.value, _CMP_GT_OQ);
    lanes.value = _mm512_mask_mov_ps(lanes.value, greater, v);
    lanes.index = _mm512_mask_mov_epi32(lanes.index, greater, indexes);
}

// Merges the lanes: the greatest value, on equal values the lowest index; -1 when no lane moved (a lane
// moves only to values above its start, so a lane holding more than `best` has moved). Branch-free: the
// greatest value first, then the lowest index among the lanes holding it; the caller reads the value
// back from its array, so that the first of equal values (+0 and -0) keeps its own bits.
TOVRA_AVX512 inline int mergeLanes(const LaneMaxima& lanes, float best)
{
    const float greatest = _mm512_reduce_max_ps(lanes.value);
    if (!(greatest > best))
        return -1;
    const __mmask16 holding = _mm512_cmp_ps_mask(lanes.value, _mm512_set1_ps(greatest), _CMP_EQ_OQ);
    return _mm512_mask_reduce_min_epi32(holding, lanes.index);
}

TOVRA_AVX512 int firstStrictMaximumAvx512(const float* values, int count, float& best)
{
    LaneMaxima lanes { _mm512_set1_ps(best), _mm512_set1_epi32(-1) };
    __m512i indexes = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m512i step = _mm512_set1_epi32(16);
    for (int i = 0; i < count; i += 16)
    {
        const int left = count - i;
        const __mmask16 eligible = left >= 16 ? static_cast<__mmask16>(0xFFFF) : static_cast<__mmask16>((1u << left) - 1u);
        const __m512 v = _mm512_maskz_loadu_ps(eligible, values + i);
        updateLanes(lanes, v, eligible, indexes);
        indexes = _mm512_add_epi32(indexes, step);
    }
    const int found = mergeLanes(lanes, best);
    if (found >= 0)
        best = values[found];
    return found;
}

TOVRA_AVX512 void accumulateAvx512(float* sums, const int* lags, int count, const float* ring, int newestIndex, int size,
                                   float sample)
{
    const __m512i newest = _mm512_set1_epi32(newestIndex);
    const __m512i wrap = _mm512_set1_epi32(size);
    const __m512 factor = _mm512_set1_ps(sample);
    for (int i = 0; i < count; i += 16)
    {
        const int left = count - i;
        const __mmask16 active = left >= 16 ? static_cast<__mmask16>(0xFFFF) : static_cast<__mmask16>((1u << left) - 1u);
        __m512i slot = _mm512_sub_epi32(newest, _mm512_maskz_loadu_epi32(active, lags + i));
        const __mmask16 negative = _mm512_cmplt_epi32_mask(slot, _mm512_setzero_si512());
        slot = _mm512_mask_add_epi32(slot, negative, slot, wrap);
        const __m512 delayed = _mm512_mask_i32gather_ps(_mm512_setzero_ps(), active, slot, ring, 4);
        const __m512 product = _mm512_mul_ps(factor, delayed);
        const __m512 sum = _mm512_add_ps(_mm512_maskz_loadu_ps(active, sums + i), product);
        _mm512_mask_storeu_ps(sums + i, active, sum);
    }
}

// The greatest of the candidates (peak lanes hold their sum, the others -1000000) and the first position
// that holds it; lane k of register j stands for position firstPosition + 16 j + k. No candidate: value
// -1000000 and index 0.
TOVRA_AVX512 inline void pickFirstGreatestPeak(const float* sums, const __m512 (&candidates)[4],
                                               const __mmask16 (&peaks)[4], int firstPosition, float& value, int& index)
{
    const float greatest = _mm512_reduce_max_ps(
        _mm512_max_ps(_mm512_max_ps(candidates[0], candidates[1]), _mm512_max_ps(candidates[2], candidates[3])));
    if (!(greatest > -1000000.0f))
    {
        value = -1000000.0f;
        index = 0;
        return;
    }
    const __m512 target = _mm512_set1_ps(greatest);
    std::uint64_t holding = 0;
    for (int j = 0; j < 4; ++j)
        holding |= static_cast<std::uint64_t>(_mm512_mask_cmp_ps_mask(peaks[j], candidates[j], target, _CMP_EQ_OQ)) << (16 * j);
    index = firstPosition + __builtin_ctzll(holding);
    value = sums[index];  // the first of equal values, with its own bits
}

// Positions 1..count-2 (count at most 64) as four independent vectors: the local-maximum tests are
// combined as masks, the greatest candidate is found by a max reduction and its first position by the
// lowest set bit of the "equals the greatest" masks. No step waits on the previous vector.
TOVRA_AVX512 void findBestLocalPeakAvx512(const float* sums, int count, float& value, int& index)
{
    const __m512 none = _mm512_set1_ps(-1000000.0f);
    const __m512 zero = _mm512_setzero_ps();
    __m512 candidates[4];
    __mmask16 peaks[4];
    for (int j = 0; j < 4; ++j)
    {
        const int first = 1 + 16 * j;
        const int left = std::max(count - 1 - first, 0);
        const __mmask16 exists = left >= 16 ? static_cast<__mmask16>(0xFFFF) : static_cast<__mmask16>((1u << left) - 1u);
        const __m512 c = _mm512_maskz_loadu_ps(exists, sums + first);
        const __m512 before = _mm512_maskz_loadu_ps(exists, sums + first - 1);
        const __m512 after = _mm512_maskz_loadu_ps(exists, sums + first + 1);
        const __mmask16 positive = _mm512_cmp_ps_mask(c, zero, _CMP_GT_OQ);
        const __mmask16 aboveBefore = _mm512_cmp_ps_mask(c, before, _CMP_GT_OQ);
        const __mmask16 aboveAfter = _mm512_cmp_ps_mask(c, after, _CMP_GT_OQ);
        peaks[j] = static_cast<__mmask16>(exists & positive & aboveBefore & aboveAfter);
        candidates[j] = _mm512_mask_mov_ps(none, peaks[j], c);
    }
    pickFirstGreatestPeak(sums, candidates, peaks, 1, value, index);
}

// The two kernels above in one pass over 62 sums held in four registers: the neighbours of each position
// come from lane shifts of the registers instead of reloads.
TOVRA_AVX512 void accumulateAndFindBestPeakAvx512(float* sums, const int* lags, const float* ring, int newestIndex,
                                                  int size, int writtenAges, float sample, float& value, int& index)
{
    const __m512i newest = _mm512_set1_epi32(newestIndex);
    const __m512i wrap = _mm512_set1_epi32(size);
    const __m512 factor = _mm512_set1_ps(sample);
    __m512 v[4];
    for (int j = 0; j < 4; ++j)
    {
        const __mmask16 active = j < 3 ? static_cast<__mmask16>(0xFFFF) : static_cast<__mmask16>(0x3FFF);  // 62 sums
        const int shortestLag = lags[j < 3 ? 16 * j + 15 : 61];  // lags fall with the index
        if (shortestLag >= writtenAges)
        {
            v[j] = _mm512_maskz_loadu_ps(active, sums + 16 * j);  // every tap of the group reads 0
            continue;
        }
        __m512i slot = _mm512_sub_epi32(newest, _mm512_maskz_loadu_epi32(active, lags + 16 * j));
        const __mmask16 negative = _mm512_cmplt_epi32_mask(slot, _mm512_setzero_si512());
        slot = _mm512_mask_add_epi32(slot, negative, slot, wrap);
        const __m512 delayed = _mm512_mask_i32gather_ps(_mm512_setzero_ps(), active, slot, ring, 4);
        v[j] = _mm512_add_ps(_mm512_maskz_loadu_ps(active, sums + 16 * j), _mm512_mul_ps(factor, delayed));
        _mm512_mask_storeu_ps(sums + 16 * j, active, v[j]);
    }

    // Position p = 16 j + k: before = p - 1, after = p + 1, taken across register boundaries.
    const __m512 none = _mm512_set1_ps(-1000000.0f);
    const __m512 zero = _mm512_setzero_ps();
    __m512 candidates[4];
    __mmask16 peaks[4];
    for (int j = 0; j < 4; ++j)
    {
        const __m512 previous = j > 0 ? v[j - 1] : zero;
        const __m512 next = j < 3 ? v[j + 1] : zero;
        const __m512 before = _mm512_castsi512_ps(
            _mm512_alignr_epi32(_mm512_castps_si512(v[j]), _mm512_castps_si512(previous), 15));
        const __m512 after = _mm512_castsi512_ps(_mm512_alignr_epi32(_mm512_castps_si512(next), _mm512_castps_si512(v[j]), 1));
        // Positions 1..60 only: lane 0 of the first register and lanes 13..15 of the last are left out.
        const __mmask16 inner = j == 0 ? static_cast<__mmask16>(0xFFFE) : j < 3 ? static_cast<__mmask16>(0xFFFF)
                                                                               : static_cast<__mmask16>(0x1FFF);
        const __mmask16 positive = _mm512_cmp_ps_mask(v[j], zero, _CMP_GT_OQ);
        const __mmask16 aboveBefore = _mm512_cmp_ps_mask(v[j], before, _CMP_GT_OQ);
        const __mmask16 aboveAfter = _mm512_cmp_ps_mask(v[j], after, _CMP_GT_OQ);
        peaks[j] = static_cast<__mmask16>(inner & positive & aboveBefore & aboveAfter);
        candidates[j] = _mm512_mask_mov_ps(none, peaks[j], v[j]);
    }
    pickFirstGreatestPeak(sums, candidates, peaks, 0, value, index);
}

// Sums of older * newer, |older * newer| and newer^2 in 16 lanes (each product rounded to single, as
// in the ordered sums).
TOVRA_AVX512 void laneSums(const float* older, const float* newer, int length, float& products, float& magnitudes,
                           float& squares)
{
    __m512 p = _mm512_setzero_ps(), m = _mm512_setzero_ps(), e = _mm512_setzero_ps();
    for (int k = 0; k < length; k += 16)
    {
        const int left = length - k;
        const __mmask16 active = left >= 16 ? static_cast<__mmask16>(0xFFFF) : static_cast<__mmask16>((1u << left) - 1u);
        const __m512 a = _mm512_maskz_loadu_ps(active, older + k);
        const __m512 b = _mm512_maskz_loadu_ps(active, newer + k);
        const __m512 ab = _mm512_mul_ps(a, b);
        p = _mm512_add_ps(p, ab);
        m = _mm512_add_ps(m, _mm512_abs_ps(ab));
        e = _mm512_add_ps(e, _mm512_mul_ps(b, b));
    }
    products = _mm512_reduce_add_ps(p);
    magnitudes = _mm512_reduce_add_ps(m);
    squares = _mm512_reduce_add_ps(e);
}

const bool kUseAvx512 = __builtin_cpu_supports("avx512f");
#else
const bool kUseAvx512 = false;
#endif
}  // namespace

int firstStrictMaximum(const float* values, int count, float& best) noexcept
{
#ifdef TOVRA_HAVE_X86_KERNELS
    if (kUseAvx512)
        return firstStrictMaximumAvx512(values, count, best);
#endif
    return firstStrictMaximumPlain(values, count, best);
}

void accumulateLagProducts(float* sums, const int* lags, int count, const float* ring, int newestIndex, int size,
                           float sample) noexcept
{
#ifdef TOVRA_HAVE_X86_KERNELS
    if (kUseAvx512)
        return accumulateAvx512(sums, lags, count, ring, newestIndex, size, sample);
#endif
    accumulatePlain(sums, lags, count, ring, newestIndex, size, sample);
}

void findBestLocalPeak(const float* sums, int count, float& value, int& index) noexcept
{
#ifdef TOVRA_HAVE_X86_KERNELS
    if (kUseAvx512)
        return findBestLocalPeakAvx512(sums, count, value, index);
#endif
    findBestLocalPeakPlain(sums, count, value, index);
}

void accumulateAndFindBestPeak(float* sums, const int* lags, int count, const float* ring, int newestIndex, int size,
                               int writtenAges, float sample, float& value, int& index) noexcept
{
#ifdef TOVRA_HAVE_X86_KERNELS
    if (kUseAvx512 && count == 62)
        return accumulateAndFindBestPeakAvx512(sums, lags, ring, newestIndex, size, writtenAges, sample, value, index);
#else
    (void)writtenAges;
#endif
    accumulateLagProducts(sums, lags, count, ring, newestIndex, size, sample);
    findBestLocalPeak(sums, count, value, index);
}

bool correlationSurelyOutside(const float* older, const float* newer, int length, double low, double high) noexcept
{
#ifdef TOVRA_HAVE_X86_KERNELS
    if (!kUseAvx512 || length < 1)
        return false;
    float products = 0.0f, magnitudes = 0.0f, squares = 0.0f;
    laneSums(older, newer, length, products, magnitudes, squares);

    // Any two ways of adding n single-precision terms differ by at most 2 * gamma_n * (sum of the terms'
    // magnitudes), gamma_n = n u / (1 - n u), u = 2^-24; 3 n u covers that and the rounding of the
    // magnitude sums themselves (n u stays below 1e-4 here).
    const double u = 1.0 / 16777216.0;
    const double slack = 3.0 * length * u;
    const double sumError = slack * magnitudes;
    const double energyError = slack * squares;
    const double energyLow = squares - energyError;
    const double energyHigh = squares + energyError;
    if (!(energyLow > 0.0) || !std::isfinite(energyHigh) || !std::isfinite(sumError) || !std::isfinite(products))
        return false;
    const double numeratorLow = (products - sumError) - energyHigh;
    const double numeratorHigh = (products + sumError) - energyLow;
    const double ratioLow = numeratorLow / (numeratorLow >= 0.0 ? energyLow : energyHigh);
    const double ratioHigh = numeratorHigh / (numeratorHigh >= 0.0 ? energyHigh : energyLow);
    // The ordered result also rounds the difference and the quotient to single: at most 2 u relative,
    // plus a margin for results near zero.
    const double roundedHigh = ratioHigh + 4.0 * u * std::fabs(ratioHigh) + 1e-30;
    const double roundedLow = ratioLow - 4.0 * u * std::fabs(ratioLow) - 1e-30;
    return roundedHigh <= low || roundedLow >= high;
#else
    (void)older;
    (void)newer;
    (void)length;
    (void)low;
    (void)high;
    return false;
#endif
}

namespace vector_kernels_reference
{
int firstStrictMaximum(const float* values, int count, float& best) { return firstStrictMaximumPlain(values, count, best); }
void accumulateLagProducts(float* sums, const int* lags, int count, const float* ring, int newestIndex, int size, float sample)
{
    accumulatePlain(sums, lags, count, ring, newestIndex, size, sample);
}
void findBestLocalPeak(const float* sums, int count, float& value, int& index)
{
    findBestLocalPeakPlain(sums, count, value, index);
}
}  // namespace vector_kernels_reference
