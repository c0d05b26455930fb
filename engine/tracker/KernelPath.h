#pragma once
#include <string>

// Which form of the tracker's inner loops runs: plain scalar loops, AVX2 or AVX-512 vectors. All three give
// bit-identical results; they differ only in speed. Pure functions; callable from any thread.

enum class KernelPath
{
    Plain,
    Avx2,
    Avx512
};

// Whether this processor can run `path` (Plain always).
bool kernelPathSupported(KernelPath path) noexcept;

// The fastest path this processor runs.
KernelPath bestKernelPath() noexcept;

// The path new trackers use: the one named by the environment variable TOVRA_CPU (plain, avx2 or avx512)
// when it is set, else the best. A path this processor lacks, or a name that is none of these, gives the
// best path instead, with one line on stderr. Decided on the first call (construct trackers, which call
// it, off the audio thread).
KernelPath activeKernelPath() noexcept;

// "plain", "avx2" or "avx512".
const char* kernelPathName(KernelPath path) noexcept;

// The path that the value `requested` of TOVRA_CPU (nullptr when unset) gives on this processor. When the
// request cannot be followed, `complaint` gets the line that explains which path is used instead (else it
// is left empty).
KernelPath resolveKernelPath(const char* requested, std::string& complaint);
