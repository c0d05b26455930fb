#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/* Lets a request to quit end a plug-in scan within a bounded time, even when the plug-in being tried never
   returns: no thread can be taken back out of a plug-in's code.

   A request asks the scan to stop after the file it is trying. When that file is still being tried
   `fileGraceMs` later, the plug-in is taken to hang and the process ends at once (QuickExit.h), without the
   destructors that would wait for the stuck thread. The process may also end at once by other ways while a
   file is being tried (a second quit signal). Whichever way it ends, the scan's own `BeforeQuickExit` runs
   among the last words, told which plug-in file was being tried, so that the scan can note the file as
   interrupted rather than crashed: JUCE's dead-man's-pedal file names it from just before its load until
   just after. It writes only small local files, and runs in QuickExit's Turn::cannotHang: before the last
   words that may hang (the notes on the MIDI device), whether the scan began before or after those were
   registered. A plug-in that returns in time leaves the pedal file as usual, and the quit goes on normally.

   One scan at a time in the process.

   Threads:
   - scanBegins, scanEnds, quitAfterScan: the message thread (the thread that runs the scan's modal loop).
   - fileBegins, fileEnds: the scan thread.
   - requestStop, stopRequested: any thread. A quit signal's thread asks while the message thread may be
     held up inside a plug-in.
   - BeforeQuickExit: the thread that ends the process (QuickExit's last words), while the scan thread is
     held in its file (it waits to end the file) and the scan cannot return; the process ends right after.
     Lock order: QuickExit's registry first, then this scan's state. */
namespace ScanInterruption
{
    /** How long a plug-in may go on being tried after a stop request before it is taken to hang. */
    constexpr int fileGraceMs = 1000;

    /** Given the plug-in file (or identifier) being tried, as fileBegins named it; never empty. */
    using BeforeQuickExit = std::function<void (const juce::String& fileOrIdentifierBeingTried)>;

    void scanBegins (BeforeQuickExit beforeQuickExit = nullptr);

    /** The scan has returned: runs the quit that quitAfterScan left for this moment, if any. */
    void scanEnds();

    /** Before each file: notes `fileOrIdentifier` as being tried and returns true; returns false (and notes
        nothing) once a stop was requested. */
    bool fileBegins (const juce::String& fileOrIdentifier);

    void fileEnds();

    bool stopRequested();

    /** When a scan is running: asks it to stop after its file, watches that file (see above) and returns
        true. Otherwise returns false. */
    bool requestStop();

    /** requestStop, and when a scan is running `quit` runs on the message thread once it has returned. */
    bool quitAfterScan (std::function<void()> quit);
}
