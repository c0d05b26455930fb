#include "LagCorrelatorSet.h"

#include "VectorKernels.h"

#include <algorithm>
#include <cstddef>

#if defined(__x86_64__)
#include <immintrin.h>
#define TOVRA_HAVE_X86_KERNELS 1
// GCC 12 warns about the deliberately undefined start vector inside its own reduce intrinsics.
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace
{
// The per-lag update over a run of lags, written so that the compiler vectorises it across lags. Built
// for several instruction sets; the widest one the processor has is picked at load time. Contraction into
// fused multiply-adds is switched off for this code, so every product is rounded before it is added.
__attribute__((target_clones("avx512f", "avx2", "default")))
int updateLagRun(int firstLag, int endLag, const float* __restrict x, int* __restrict count,
                 float* __restrict sumProducts, float* __restrict sumSquares, float* __restrict out)
{
    const float newest = x[0];
    int allValid = 1;
    for (int lag = firstLag; lag < endLag; ++lag)
    {
        const float delayed = x[lag];
        const float leaving = x[lag + 1];
        const float leavingDelayed = x[2 * lag + 1];
        const int c = count[lag];
        const int valid = c > lag;

        const float products = sumProducts[lag] + newest * delayed;
        const float squares = sumSquares[lag] + delayed * delayed;
        const float slidProducts = products - leaving * leavingDelayed;
        const float slidSquares = squares - leavingDelayed * leavingDelayed;
        const float p = valid ? slidProducts : products;
        const float s = valid ? slidSquares : squares;
        const float correlation = (p - s) / s;

        sumProducts[lag] = p;
        sumSquares[lag] = s;
        out[lag] = valid ? correlation : out[lag];
        count[lag] = valid ? c : c + 1;
        allValid &= valid;
    }
    return allValid;
}

#ifdef TOVRA_HAVE_X86_KERNELS
// updateLagRun and the search for the first strictly greatest output in one AVX-512 pass over the lags.
// Lane k of a step handles one lag with exactly the operations of the loop above. Steps start on lags
// that are multiples of 16, so the state arrays are read and written on whole cache lines; lanes outside
// the range are masked off. Two sets of per-lane maxima take alternate steps (so that their
// compare-and-keep chains overlap); each keeps the first lag of its greatest value, and all 32 are merged
// by value, then by the lowest lag, which gives the first strictly greatest output of the range.
struct LaneBest
{
    __m512 value;
    __m512i lag;
};

template <bool knownValid, bool partial>
__attribute__((target("avx512f,bmi2"), always_inline)) inline void updateStep(int lag, __mmask16 active, const float* x,
                                                                        int* count, float* sumProducts,
                                                                        float* sumSquares, float* out, __m512 newest,
                                                                        LaneBest& lanes, __mmask16& allValid,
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
        oddHigh = _mm512_maskz_loadu_ps(0x7FFF, x + 2 * lag + 17);  // x[2 lag + 32] is not needed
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
__attribute__((target("avx512f,bmi2")))
bool updateAndSearchAvx512(int firstLag, int endLag, const float* x, int* count, float* sumProducts,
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

const bool kUseAvx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("bmi2");
#endif
}  // namespace

LagCorrelatorSet::LagCorrelatorSet(int numLags) : sampleCount(numLags), sumProducts(numLags), sumSquares(numLags)
{
}

void LagCorrelatorSet::resetAll() noexcept
{
    validFirst = validEnd = 0;
    std::fill(sampleCount.begin(), sampleCount.end(), 0);
    std::fill(sumProducts.begin(), sumProducts.end(), 0.0f);
    std::fill(sumSquares.begin(), sumSquares.end(), 0.0f);
}

bool LagCorrelatorSet::updateRange(int firstLag, int endLag, const float* newestFirst, float* fineCorrelations) noexcept
{
    firstLag = std::max(firstLag, 0);
    endLag = std::min(endLag, size());
    if (firstLag >= endLag)
        return true;
    return updateLagRun(firstLag, endLag, newestFirst, sampleCount.data(), sumProducts.data(), sumSquares.data(),
                        fineCorrelations) != 0;
}

bool LagCorrelatorSet::updateRangeAndFindBest(int firstLag, int endLag, const float* newestFirst,
                                              float* fineCorrelations, float& best, int& bestLag) noexcept
{
    firstLag = std::max(firstLag, 0);
    endLag = std::min(endLag, size());
    if (firstLag >= endLag)
        return true;
#ifdef TOVRA_HAVE_X86_KERNELS
    if (kUseAvx512)
    {
        const bool knownValid = firstLag >= validFirst && endLag <= validEnd;
        const bool valid = knownValid
                               ? updateAndSearchAvx512<true>(firstLag, endLag, newestFirst, sampleCount.data(),
                                                             sumProducts.data(), sumSquares.data(), fineCorrelations,
                                                             best, bestLag)
                               : updateAndSearchAvx512<false>(firstLag, endLag, newestFirst, sampleCount.data(),
                                                              sumProducts.data(), sumSquares.data(), fineCorrelations,
                                                              best, bestLag);
        if (valid && !knownValid)
        {
            validFirst = firstLag;
            validEnd = endLag;
        }
        return valid;
    }
#endif
    const bool valid = updateRange(firstLag, endLag, newestFirst, fineCorrelations);
    if (valid)
    {
        const int offset = firstStrictMaximum(fineCorrelations + firstLag, endLag - firstLag, best);
        if (offset >= 0)
            bestLag = firstLag + offset;
    }
    return valid;
}

bool LagCorrelatorSet::updateOne(int lag, const float* x, float& fineCorrelation) noexcept
{
    const auto i = static_cast<size_t>(lag);
    sumProducts[i] += x[0] * x[lag];
    sumSquares[i] += x[lag] * x[lag];
    if (sampleCount[i] <= lag)
    {
        sampleCount[i] += 1;
        return false;
    }
    sumProducts[i] -= x[lag + 1] * x[2 * lag + 1];
    sumSquares[i] -= x[2 * lag + 1] * x[2 * lag + 1];
    fineCorrelation = (sumProducts[i] - sumSquares[i]) / sumSquares[i];
    return true;
}
