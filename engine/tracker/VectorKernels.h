#pragma once

// Vectorised inner loops of the tracker. Each gives exactly the result of its plain scalar form (same
// single-precision operations, same order of additions per output), only several outputs at a time.
// Pure functions on caller-owned memory; callable from any thread.

// Index of the first strictly greatest value of values[0..count-1] that exceeds `best` (NaN never does),
// or -1 when none does; `best` becomes that value. The result of scanning in ascending order and
// replacing only on strictly greater values.
int firstStrictMaximum(const float* values, int count, float& best) noexcept;

// sums[i] += sample * ring[(newestIndex - lags[i]) wrapped into 0..size-1], for i in 0..count-1, each
// product rounded to single before it is added. Every lag must lie in 0..size-1.
void accumulateLagProducts(float* sums, const int* lags, int count, const float* ring, int newestIndex, int size,
                           float sample) noexcept;

// The best positive local maximum of sums[1..count-2]: the first index with the greatest value among
// those with sums[i] > 0, > sums[i-1] and > sums[i+1]. value -1000000 and index 0 when there is none.
// count is at most 64.
void findBestLocalPeak(const float* sums, int count, float& value, int& index) noexcept;

// accumulateLagProducts on 62 sums followed by findBestLocalPeak on them (count must be 62). Ring slots
// older than `writtenAges` (ages writtenAges and above) must hold 0; lags reading only such slots add
// +-0 and are skipped, which leaves the sums' bits as they are (a sum that starts at +0 never becomes -0).
void accumulateAndFindBestPeak(float* sums, const int* lags, int count, const float* ring, int newestIndex, int size,
                               int writtenAges, float sample, float& value, int& index) noexcept;

// True when r = (S - E) / E, with S = sum older[k] * newer[k] and E = sum newer[k]^2 added in order k = 0,
// 1, ... in single precision and the difference and quotient rounded to single, is surely at most `low`
// or at least `high`. Decided from sums in another order and a bound on the rounding error of both; false
// when the bound cannot decide (or without a fast form), so the caller then forms r itself.
bool correlationSurelyOutside(const float* older, const float* newer, int length, double low, double high) noexcept;

// The plain loops that define the results above, for tests that compare the fast forms with them.
namespace vector_kernels_reference
{
int firstStrictMaximum(const float* values, int count, float& best);
void accumulateLagProducts(float* sums, const int* lags, int count, const float* ring, int newestIndex, int size,
                           float sample);
void findBestLocalPeak(const float* sums, int count, float& value, int& index);
}  // namespace vector_kernels_reference
