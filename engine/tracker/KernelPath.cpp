/*
 * Picks which kernel path the tracker runs: it checks the processor at run time, ranks the paths,
 * and reads the TOVRA_CPU request once for the whole process.
 */
#include "KernelPath.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

bool kernelPathSupported(KernelPath path) noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    // Both vector paths also need BMI2, so a processor with AVX2 but without BMI2 falls back to
    // Plain.
    switch (path)
    {
        case KernelPath::Plain:
            return true;
        case KernelPath::Avx2:
            return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2");
        case KernelPath::Avx512:
            return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("bmi2");
    }
    return false;
#else
    return path == KernelPath::Plain;
#endif
}

KernelPath bestKernelPath() noexcept
{
    if (kernelPathSupported(KernelPath::Avx512))
        return KernelPath::Avx512;
    if (kernelPathSupported(KernelPath::Avx2))
        return KernelPath::Avx2;
    return KernelPath::Plain;
}

KernelPath activeKernelPath() noexcept
{
    // This is a function-local static, so the environment is read and any complaint is printed
    // only on the first call; later calls return the cached path, and a later change to TOVRA_CPU
    // has no effect.
    static const KernelPath chosen = [] {
        std::string complaint;
        const KernelPath path = resolveKernelPath(std::getenv("TOVRA_CPU"), complaint);
        if (!complaint.empty())
            std::fprintf(stderr, "%s\n", complaint.c_str());
        return path;
    }();
    return chosen;
}

const char* kernelPathName(KernelPath path) noexcept
{
    switch (path)
    {
        case KernelPath::Plain:
            return "plain";
        case KernelPath::Avx2:
            return "avx2";
        case KernelPath::Avx512:
            return "avx512";
    }
    // This is reached only by a value outside the three enumerators.
    return "plain";
}

KernelPath resolveKernelPath(const char* requested, std::string& complaint)
{
    complaint.clear();
    const KernelPath best = bestKernelPath();
    // An unset or empty variable gives the best path with no complaint.
    if (requested == nullptr || *requested == '\0')
        return best;
    for (KernelPath path : { KernelPath::Plain, KernelPath::Avx2, KernelPath::Avx512 })
    {
        if (std::strcmp(requested, kernelPathName(path)) != 0)
            continue;
        if (kernelPathSupported(path))
            return path;
        // The name matched but the processor cannot run that path, so the best path is used and
        // the complaint says so.
        complaint = std::string("tovra: TOVRA_CPU=") + requested + ": this processor lacks it; using " + kernelPathName(best);
        return best;
    }
    complaint = std::string("tovra: TOVRA_CPU=") + requested + " is not one of plain, avx2, avx512; using "
                + kernelPathName(best);
    return best;
}
