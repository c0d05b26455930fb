#pragma once
// Plug-in files whose scan was cut short by the program's own quick exit (the user quit, or the display went
// away, while the plug-in was still loading), kept apart from those that crashed a scan by themselves.
//
// JUCE's dead-man's-pedal file names the file being scanned until its scan returns, so any file that the
// process ended under counts as crashed, and the next scan blacklists it for good. Yet a plug-in that is
// merely slow to load (large sample libraries, licence checks, shells) is healthy. Such a file is also
// noted in the record "tovra.interrupted"; the next scan takes it off the pedal file, so that it is tried
// once more. When that try is cut short again, or crashes, the pedal file keeps it and the scan after
// blacklists it: a plug-in that truly hangs costs one more start that must be quit.
//
// The record holds one plug-in file (or identifier) a line, UTF-8. Earlier versions of the program do not
// know it and simply leave it alone. Only regular files are read or written (RegularFiles).
//
// Threads: retryInterrupted on the message thread, before a scan makes its scanners; noteInterrupted on the
// quick exit's thread, while the scan is held. One scan at a time.
#include <juce_core/juce_core.h>

namespace InterruptedScans
{
/** Takes the files that the record notes, and that the pedal file still names, off the pedal file, and
    empties the record. Returns those files: they are tried once more by this scan, and not again. */
juce::StringArray retryInterrupted();

/** Notes `fileOrIdentifier` in the record (the process is about to end while it loads). */
void noteInterrupted (const juce::String& fileOrIdentifier);

/** The plug-in files that a pedal or record file names, one a line; empty lines are left out. */
juce::StringArray linesOf (const juce::File& file);
}
