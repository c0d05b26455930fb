#include "FuzzSupport.h"
#include "FuzzTargets.h"
#include "TemporaryHome.h"

#include <cstdio>
#include <cstdlib>

namespace tovra_fuzz
{
const juce::File& temporaryHome()
{
    static TemporaryHome home;
    return home.path();
}

void fail (const char* what)
{
    std::fprintf (stderr, "tovra fuzz target failed: %s\n", what);
    std::fflush (stderr);
    std::abort();
}
} // namespace tovra_fuzz
