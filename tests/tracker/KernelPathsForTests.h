#pragma once
#include "KernelPath.h"

#include <vector>

// Every kernel path this processor can run, plain first; tests run each and compare it with plain.
inline std::vector<KernelPath> kernelPathsOfThisMachine()
{
    std::vector<KernelPath> paths;
    for (KernelPath path : { KernelPath::Plain, KernelPath::Avx2, KernelPath::Avx512 })
        if (kernelPathSupported(path))
            paths.push_back(path);
    return paths;
}
