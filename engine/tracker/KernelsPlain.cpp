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
    value = -1000000.0f;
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

// One correlator: the newest product in, and from its (L + 2)-th update on the product leaving the window
// of L + 1 out; the output (products - squares) / squares. Returns whether it is valid.
bool updateLag(int lag, const float* x, int& count, float& sumProducts, float& sumSquares, float& out) noexcept
{
    sumProducts += x[0] * x[lag];
    sumSquares += x[lag] * x[lag];
    if (count <= lag)
    {
        ++count;
        return false;
    }
    sumProducts -= x[lag + 1] * x[2 * lag + 1];
    sumSquares -= x[2 * lag + 1] * x[2 * lag + 1];
    out = (sumProducts - sumSquares) / sumSquares;
    return true;
}

bool updateAndSearchPlain(int firstLag, int endLag, const float* x, int* count, float* sumProducts, float* sumSquares,
                          float* out, float& best, int& bestLag, bool) noexcept
{
    bool valid = true;
    for (int lag = firstLag; lag < endLag; ++lag)
        valid = updateLag(lag, x, count[lag], sumProducts[lag], sumSquares[lag], out[lag]) && valid;
    if (valid)
    {
        const int offset = firstStrictMaximum(out + firstLag, endLag - firstLag, best);
        if (offset >= 0)
            bestLag = firstLag + offset;
    }
    return valid;
}

void followBlockPlain(int firstLag, int endLag, const float* x, int count, float* sumProducts, float* sumSquares,
                      float* out, float startBest, int startLag, float* best, int* bestLag) noexcept
{
    for (int j = 0; j < count; ++j)
    {
        const float* view = x + (count - 1 - j);
        for (int lag = firstLag; lag < endLag; ++lag)
        {
            sumProducts[lag] += view[0] * view[lag];
            sumSquares[lag] += view[lag] * view[lag];
            sumProducts[lag] -= view[lag + 1] * view[2 * lag + 1];
            sumSquares[lag] -= view[2 * lag + 1] * view[2 * lag + 1];
            out[lag] = (sumProducts[lag] - sumSquares[lag]) / sumSquares[lag];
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
