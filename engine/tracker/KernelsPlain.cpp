#include "TrackerKernels.h"

// The plain forms: straightforward scalar loops, which define the results of every other form.

namespace
{
void accumulateBlockPlain(float* sums, const int* lags, const float* h, int count, float* sumsAfter) noexcept
{
    for (int j = 0; j < count; ++j)
    {
        float* row = sumsAfter + TrackerKernels::kSumsStride * j;
        for (int i = 0; i < 62; ++i)
        {
            const float product = h[j] * h[j - lags[i]];
            sums[i] += product;
            row[i] = sums[i];
        }
        row[62] = row[63] = 0.0f;
    }
}

void findBestLocalPeakPlain(const float* sums, int, float& value, int& index) noexcept
{
    value = TrackerKernels::kNoPeak;
    index = 0;
    for (int i = 1; i < 61; ++i)
    {
        const float c = sums[i];
        if (c > 0.0f && c > sums[i - 1] && c > sums[i + 1] && c > value)
        {
            value = c;
            index = i;
        }
    }
}

// The correlator update over a run of lags: per lag the newest product in and, from its (L + 2)-th update
// on, the product leaving the window of L + 1 out; the output (products - squares) / squares. Returns
// whether every lag was valid. Written without branches, one lag per iteration.
bool updateLagRun(int firstLag, int endLag, const float* x, int* count, float* sumProducts, float* sumSquares,
                  float* out) noexcept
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
    return allValid != 0;
}

bool updateAndSearchPlain(int firstLag, int endLag, const float* x, int* count, float* sumProducts, float* sumSquares,
                          float* out, float& best, int& bestLag, bool) noexcept
{
    const bool valid = updateLagRun(firstLag, endLag, x, count, sumProducts, sumSquares, out);
    if (valid)
    {
        const int offset = firstStrictMaximum(out + firstLag, endLag - firstLag, best);
        if (offset >= 0)
            bestLag = firstLag + offset;
    }
    return valid;
}

// The same update for lags that are all valid, sample by sample (from the values alone). The outputs go to
// the scratch first and are searched afterwards: the update loop then has no dependence from lag to lag,
// and the compiler vectorises it.
void followBlockPlain(int firstLag, int endLag, const FollowView& history, int count, float* sumProducts,
                      float* sumSquares, float* out, float startBest, int startLag, float* best, int* bestLag) noexcept
{
    for (int j = 0; j < count; ++j)
    {
        const float* view = history.values + history.newest + (count - 1 - j);
        const float newest = view[0];
        for (int lag = firstLag; lag < endLag; ++lag)
        {
            const float delayed = view[lag];
            const float leavingDelayed = view[2 * lag + 1];
            const float p = (sumProducts[lag] + newest * delayed) - view[lag + 1] * leavingDelayed;
            const float s = (sumSquares[lag] + delayed * delayed) - leavingDelayed * leavingDelayed;
            sumProducts[lag] = p;
            sumSquares[lag] = s;
            out[lag] = (p - s) / s;
        }
        best[j] = startBest;
        const int offset = firstStrictMaximum(out + firstLag, endLag - firstLag, best[j]);
        bestLag[j] = offset >= 0 ? firstLag + offset : startLag;
    }
}

bool correlationSurelyOutsidePlain(const float*, const float*, int, double, double) noexcept
{
    return false;
}
}  // namespace

int firstStrictMaximum(const float* values, int count, float& best) noexcept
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

const TrackerKernels kPlainKernels = { KernelPath::Plain, accumulateBlockPlain, findBestLocalPeakPlain,
                                       updateAndSearchPlain, followBlockPlain, correlationSurelyOutsidePlain };

const TrackerKernels& trackerKernels(KernelPath path) noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    if (kernelPathSupported(path))
    {
        if (path == KernelPath::Avx512)
            return kAvx512Kernels;
        if (path == KernelPath::Avx2)
            return kAvx2Kernels;
    }
#else
    (void)path;
#endif
    return kPlainKernels;
}
