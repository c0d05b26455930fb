#include "VectorKernels.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TOVRA_HAVE_X86_KERNELS 1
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

// Merges the lanes: the greatest value, on equal values the lowest index; -1 when no lane moved.
TOVRA_AVX512 inline int mergeLanes(const LaneMaxima& lanes, float& best)
{
    alignas(64) float values[16];
    alignas(64) int indexes[16];
    _mm512_store_ps(values, lanes.value);
    _mm512_store_si512(reinterpret_cast<__m512i*>(indexes), lanes.index);
    int found = -1;
    float value = best;
    for (int k = 0; k < 16; ++k)
    {
        if (indexes[k] < 0)
            continue;
        if (found < 0 || values[k] > value || (values[k] == value && indexes[k] < found))
        {
            value = values[k];
            found = indexes[k];
        }
    }
    best = value;
    return found;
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
    return mergeLanes(lanes, best);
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

TOVRA_AVX512 void findBestLocalPeakAvx512(const float* sums, int count, float& value, int& index)
{
    // Positions 1..count-2, 16 at a time; a lane is eligible when its position exists.
    LaneMaxima lanes { _mm512_set1_ps(-1000000.0f), _mm512_set1_epi32(-1) };
    __m512i positions = _mm512_setr_epi32(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    const __m512i step = _mm512_set1_epi32(16);
    const __m512 zero = _mm512_setzero_ps();
    for (int first = 1; first < count - 1; first += 16)
    {
        const int left = count - 1 - first;
        const __mmask16 exists = left >= 16 ? static_cast<__mmask16>(0xFFFF) : static_cast<__mmask16>((1u << left) - 1u);
        const __m512 c = _mm512_maskz_loadu_ps(exists, sums + first);
        const __m512 before = _mm512_maskz_loadu_ps(exists, sums + first - 1);
        const __m512 after = _mm512_maskz_loadu_ps(exists, sums + first + 1);
        __mmask16 peak = _mm512_mask_cmp_ps_mask(exists, c, zero, _CMP_GT_OQ);
        peak = _mm512_mask_cmp_ps_mask(peak, c, before, _CMP_GT_OQ);
        peak = _mm512_mask_cmp_ps_mask(peak, c, after, _CMP_GT_OQ);
        updateLanes(lanes, c, peak, positions);
        positions = _mm512_add_epi32(positions, step);
    }
    float best = -1000000.0f;
    const int found = mergeLanes(lanes, best);
    value = best;
    index = found >= 0 ? found : 0;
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
