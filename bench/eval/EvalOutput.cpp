/*
 * Writes the per-file CSV results and formats the run's summary as one readable line or as a JSON
 * object. Each CSV writer truncates its file, writes a header and then one row per item. It
 * returns false when the file cannot be opened or any write fails.
 */
#include "EvalOutput.h"

#include <cstdio>
#include <fstream>

namespace
{
// Formats one double with a printf pattern into a 64-byte buffer; snprintf cuts longer text to
// fit.
std::string format(const char* pattern, double value)
{
    char text[64];
    std::snprintf(text, sizeof(text), pattern, value);
    return text;
}
}  // namespace

bool writeNotesCsv(const std::string& path, const std::vector<EvalNote>& notes)
{
    std::ofstream out(path, std::ios::trunc);
    if (!out)
        return false;
    out << "onset_s,offset_s,midi_pitch,velocity\n";
    for (const auto& note : notes)
        out << format("%.6f", note.onsetSeconds) << ',' << format("%.6f", note.offsetSeconds) << ',' << note.pitch
            << ',' << note.velocity << '\n';
    // The stream's state after all the writes shows whether any of them failed.
    return static_cast<bool>(out);
}

bool writeRecordsCsv(const std::string& path, const std::vector<BlockRecord>& records)
{
    std::ofstream out(path, std::ios::trunc);
    if (!out)
        return false;
    out << "block_index,status,data1,data2\n";
    for (const auto& r : records)
        out << r.blockIndex << ',' << r.event.status << ',' << r.event.data1 << ',' << r.event.data2 << '\n';
    return static_cast<bool>(out);
}

std::string summaryLine(const EvalTotals& t)
{
    // The failed-files part appears only when some failed, for example ", 2 files failed".
    return std::to_string(t.files) + " files, " + format("%.3f", t.audioSeconds) + " s of audio, "
           + format("%.4f", t.cpuSeconds) + " s CPU in the " + (t.trackerOnly ? "tracker" : "processor")
           + ", real-time factor " + format("%.1f", t.realTimeFactor()) + ", kernels " + t.kernels
           + (t.failedFiles > 0 ? ", " + std::to_string(t.failedFiles) + " files failed" : "");
}

std::string summaryJson(const EvalTotals& t)
{
    // Numbers use fixed decimals; realtime_factor is 0 when no CPU time was measured.
    return "{\"files\": " + std::to_string(t.files) + ", \"failed_files\": " + std::to_string(t.failedFiles)
           + ", \"audio_seconds\": " + format("%.6f", t.audioSeconds) + ", \"tracker_cpu_seconds\": "
           + format("%.6f", t.cpuSeconds) + ", \"realtime_factor\": " + format("%.3f", t.realTimeFactor())
           + ", \"kernels\": \"" + t.kernels + "\", \"timed\": \"" + (t.trackerOnly ? "tracker" : "processor") + "\"}";
}
