/*
 * Holds what every fuzz target shares: one temporary home for the process, writing an input to
 * disk, and the abort after a failed check.
 */
#include "FuzzSupport.h"
#include "FuzzTargets.h"
#include "TemporaryHome.h"

#include <cstdio>
#include <cstdlib>

namespace tovra_fuzz
{
const juce::File& temporaryHome()
{
    static tovra_test::TemporaryHome home;
    return home.path();
}

void writeFile (const juce::File& file, const uint8_t* data, size_t size)
{
    file.getParentDirectory().createDirectory();
    // JUCE's FileOutputStream appends to an existing file, so deleting it first leaves exactly the
    // new bytes.
    file.deleteFile();
    juce::FileOutputStream out (file);
    check (out.openedOk() && (size == 0 || out.write (data, size)), "the input file could not be written");
}

void fail (const char* what)
{
    std::fprintf (stderr, "tovra fuzz target failed: %s\n", what);
    std::fflush (stderr);
    std::abort();
}
} // namespace tovra_fuzz
