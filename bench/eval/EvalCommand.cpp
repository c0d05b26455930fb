// tovra-eval --out DIR [--block N] [--records] [--json] [--tracker] [--bends] [--legato] FILE...
//
// Runs each audio file (WAV, FLAC or any format JUCE reads) through the whole plug-in processor (tracker,
// MIDI stage, internal instrument; the values of a new default preset) in blocks of N samples
// (default 128) at the file's own sample rate, reading the notes from the processor's MIDI buffer. Writes
// DIR/<name>.csv (the notes) and, with --records, DIR/<name>.records.csv (every message with its block).
// Multi-channel files are tracked on their first channel. --tracker runs (and times) the note tracker
// alone instead, whose records are then the messages; --bends and --legato switch those settings on.
// Prints one summary line (or JSON with --json): audio seconds, CPU seconds of the conversion, their
// ratio, and the tracker's kernel path (TOVRA_CPU).
// Exit status: 0 when every file was converted, 1 when some failed, 2 on a usage error.

#include "EvalCommand.h"

#include "AudioFileReading.h"
#include "BlockRunner.h"
#include "EvalOutput.h"
#include "KernelPath.h"
#include "ProcessorConverter.h"
#include "TrackerConverter.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
struct Options
{
    std::string outDir;
    int blockSize = 128;
    bool records = false;
    bool json = false;
    bool trackerOnly = false;
    bool bends = false;
    bool legato = false;
    std::vector<std::string> files;
};

const char* const kUsage =
    "usage: tovra-eval --out DIR [--block N] [--records] [--json] [--tracker] [--bends] [--legato] FILE...\n";

bool parseArguments(int argc, char** argv, Options& options, std::string& error)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--out" || arg == "--block")
        {
            if (i + 1 >= argc)
            {
                error = arg + " needs a value";
                return false;
            }
            const std::string value = argv[++i];
            if (arg == "--out")
            {
                options.outDir = value;
            }
            else
            {
                char* end = nullptr;
                const long n = std::strtol(value.c_str(), &end, 10);
                if (end == value.c_str() || *end != '\0' || n < 1 || n > 65536)
                {
                    error = "--block takes a whole number from 1 to 65536";
                    return false;
                }
                options.blockSize = static_cast<int>(n);
            }
        }
        else if (arg == "--records")
            options.records = true;
        else if (arg == "--json")
            options.json = true;
        else if (arg == "--tracker")
            options.trackerOnly = true;
        else if (arg == "--bends")
            options.bends = true;
        else if (arg == "--legato")
            options.legato = true;
        else if (arg == "--help" || arg == "-h")
        {
            error = "";
            return false;
        }
        else if (arg.rfind("--", 0) == 0)
        {
            error = "unknown option " + arg;
            return false;
        }
        else
            options.files.push_back(arg);
    }
    if (options.outDir.empty())
        error = "--out DIR is required";
    else if (options.files.empty())
        error = "no input files";
    return error.empty();
}

}  // namespace

int runEvalCommand(int argc, char** argv, std::ostream& out, std::ostream& err)
{
    Options options;
    std::string error;
    if (!parseArguments(argc, argv, options, error))
    {
        if (!error.empty())
            err << "tovra-eval: " << error << '\n';
        err << kUsage;
        return error.empty() ? 0 : 2;
    }

    const juce::File cwd = juce::File::getCurrentWorkingDirectory();
    const juce::File outDir = cwd.getChildFile(juce::String(options.outDir));
    if (!outDir.isDirectory() && !outDir.createDirectory().wasOk())
    {
        err << "tovra-eval: cannot create output folder " << options.outDir << '\n';
        return 1;
    }

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    EvalTotals totals;
    totals.trackerOnly = options.trackerOnly;
    totals.kernels = kernelPathName(activeKernelPath());
    std::set<std::string> namesWritten;
    std::unique_ptr<BlockConverter> converterOwner;
    if (options.trackerOnly)
        converterOwner = std::make_unique<TrackerConverter>(options.bends, options.legato);
    else
        converterOwner = std::make_unique<ProcessorConverter>(options.bends, options.legato);
    BlockConverter& converter = *converterOwner;
    for (const auto& path : options.files)
    {
        const juce::File file = cwd.getChildFile(juce::String(path));
        const std::string name = file.getFileNameWithoutExtension().toStdString();
        // Two inputs with the same name would write the same output files: keep the first one's.
        if (!namesWritten.insert(name).second)
        {
            err << "tovra-eval: " << path << ": skipped, another input already wrote " << name << ".csv\n";
            ++totals.failedFiles;
            continue;
        }

        std::vector<float> mono;
        int sampleRate = 0;
        if (!readFirstChannel(formats, file, mono, sampleRate, error))
        {
            err << "tovra-eval: " << path << ": " << error << '\n';
            ++totals.failedFiles;
            continue;
        }

        const FileRun run = runBlocks(converter, mono.data(), static_cast<long>(mono.size()), sampleRate,
                                      options.blockSize);
        const std::string base = outDir.getChildFile(juce::String(name)).getFullPathName().toStdString();
        bool written = writeNotesCsv(base + ".csv", run.notes);
        if (options.records)
            written = writeRecordsCsv(base + ".records.csv", run.records) && written;
        if (!written)
        {
            err << "tovra-eval: " << path << ": cannot write the results to " << options.outDir << '\n';
            ++totals.failedFiles;
            continue;
        }
        ++totals.files;
        totals.audioSeconds += run.audioSeconds;
        totals.cpuSeconds += run.cpuSeconds;
    }

    out << (options.json ? summaryJson(totals) : summaryLine(totals)) << std::endl;
    return totals.failedFiles > 0 ? 1 : 0;
}
