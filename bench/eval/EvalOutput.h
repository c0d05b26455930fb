#pragma once
#include "BlockRunner.h"

#include <string>

// Writes `path` with one line per note after a header: onset_s,offset_s,midi_pitch,velocity.
bool writeNotesCsv(const std::string& path, const std::vector<EvalNote>& notes);

// Writes `path` with one line per record after a header: block_index,status,data1,data2 (decimal).
bool writeRecordsCsv(const std::string& path, const std::vector<BlockRecord>& records);

struct EvalTotals
{
    bool trackerOnly = false;      // the tracker alone was timed, not the whole processor
    const char* kernels = "plain";  // the tracker's kernel path
    int files = 0;
    int failedFiles = 0;
    double audioSeconds = 0.0;
    double cpuSeconds = 0.0;
    double realTimeFactor() const { return cpuSeconds > 0.0 ? audioSeconds / cpuSeconds : 0.0; }
};

std::string summaryLine(const EvalTotals& totals);
std::string summaryJson(const EvalTotals& totals);
