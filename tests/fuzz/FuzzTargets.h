#pragma once
// The fuzz targets: each takes arbitrary bytes the way the program takes a file or a host's audio, and
// stops the process (abort, with a line saying why) when something comes out wrong; crashes, hangs and
// sanitizer findings stop it by themselves. In a fuzzing build each target is a libFuzzer program
// (FuzzerMain.cpp); in every build ReplayTest.cpp runs each target over its committed inputs.
//
// Threads: one thread per process calls a target at a time. Targets point HOME at a temporary folder of
// their own for the whole process.
#include <cstddef>
#include <cstdint>

namespace tovra_fuzz
{
using Target = void (*) (const uint8_t* data, size_t size);

// A preset file: first byte even, the rest is the file; odd, the rest is the settings document, which
// the target scrambles into a file first.
void presetFile (const uint8_t* data, size_t size);

// The known-plug-in list file, "tovra.ext".
void knownPluginList (const uint8_t* data, size_t size);

// The dead-plug-in file, "tovra.dead", as a scan reads it.
void deadPluginFile (const uint8_t* data, size_t size);

// The plug-in's processor driven by a host: preparations, parameter values, blocks of samples.
void processor (const uint8_t* data, size_t size);

struct NamedTarget
{
    const char* name;   // also the folder of its inputs: corpus/<name>/, regressions/<name>/
    Target run;
};

inline constexpr NamedTarget allTargets[] = {
    { "preset_file", presetFile },
    { "known_plugin_list", knownPluginList },
    { "dead_plugin_file", deadPluginFile },
    { "processor", processor },
};

// Reports what went wrong and aborts, so the fuzzer keeps the input and the replay test fails.
[[noreturn]] void fail (const char* what);
inline void check (bool condition, const char* what)
{
    if (! condition)
        fail (what);
}
} // namespace tovra_fuzz
