#include "ScanInterruption.h"
#include "QuickExit.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace
{
struct State
{
    std::mutex lock;
    std::condition_variable fileEnded;
    bool scanning = false;
    unsigned scanNumber = 0;        // tells a watch that its scan has ended and another begun
    bool stopAsked = false;
    bool watching = false;
    juce::String fileBeingTried;    // empty between files
    ScanInterruption::BeforeQuickExit beforeQuickExit;
    std::unique_ptr<QuickExit::Registration> lastWords;   // while a scan runs
    std::function<void()> afterScan;
};

State& state()
{
    // Never destroyed: a watch may still be waiting on it while the program's statics go.
    static auto* s = new State();
    return *s;
}

// The scan's part of a quick exit's last words, on the thread that ends the process. The lock is kept:
// the scan thread cannot end its file, nor the scan return, before the process has gone.
void sayScansLastWords()
{
    auto& s = state();
    s.lock.lock();

    if (s.fileBeingTried.isNotEmpty() && s.beforeQuickExit != nullptr)
        s.beforeQuickExit (s.fileBeingTried);
}

// Waits for the file being tried to end; ends the process when it does not end in time.
void watchFileBeingTried (unsigned scanNumber)
{
    auto& s = state();
    std::unique_lock<std::mutex> l (s.lock);

    if (s.fileEnded.wait_for (l, std::chrono::milliseconds (ScanInterruption::fileGraceMs),
                              [&s, scanNumber] { return s.fileBeingTried.isEmpty() || s.scanNumber != scanNumber; }))
    {
        s.watching = false;
        return;
    }

    std::fprintf (stderr, "Tovra Kelm: the plug-in %s does not return from being scanned; "
                          "quitting without it\n", s.fileBeingTried.toRawUTF8());
    std::fflush (stderr);

    // The last words take this lock again, after QuickExit's own (sayScansLastWords). A file that ends in
    // between was not hanging after all, and its pedal entry is gone already.
    l.unlock();
    QuickExit::now (1);
}

bool requestStopLocked (State& s)
{
    if (! s.scanning)
        return false;

    s.stopAsked = true;

    if (! s.watching)
    {
        try
        {
            std::thread (watchFileBeingTried, s.scanNumber).detach();
            s.watching = true;
        }
        catch (const std::system_error&)
        {
            // No thread to be had: the scan still stops after its file, only without the bound.
        }
    }

    return true;
}
} // namespace

namespace ScanInterruption
{
void scanBegins (BeforeQuickExit beforeQuickExit)
{
    auto& s = state();

    // Registered outside this scan's lock, which the last words take after QuickExit's own. Only a small
    // local file is written: said before any last words that may hang.
    auto lastWords = std::make_unique<QuickExit::Registration> (QuickExit::Turn::cannotHang, sayScansLastWords);
    std::unique_ptr<QuickExit::Registration> earlier;

    {
        const std::lock_guard<std::mutex> l (s.lock);
        s.scanning = true;
        ++s.scanNumber;
        s.stopAsked = false;
        s.fileBeingTried.clear();
        s.beforeQuickExit = std::move (beforeQuickExit);
        earlier = std::exchange (s.lastWords, std::move (lastWords));
    }

    earlier.reset();
    s.fileEnded.notify_all();   // a watch left from an earlier scan lets go
}

void scanEnds()
{
    auto& s = state();
    std::function<void()> quit;
    std::unique_ptr<QuickExit::Registration> lastWords;

    {
        const std::lock_guard<std::mutex> l (s.lock);
        s.scanning = false;
        s.beforeQuickExit = nullptr;
        lastWords = std::move (s.lastWords);
        quit = std::move (s.afterScan);
        s.afterScan = nullptr;
    }

    lastWords.reset();   // waits while a quick exit's last words run (the process then ends)

    if (quit != nullptr)
        quit();
}

bool fileBegins (const juce::String& fileOrIdentifier)
{
    auto& s = state();
    const std::lock_guard<std::mutex> l (s.lock);

    if (s.stopAsked)
        return false;

    s.fileBeingTried = fileOrIdentifier.isNotEmpty() ? fileOrIdentifier : juce::String ("(unnamed)");
    return true;
}

void fileEnds()
{
    auto& s = state();

    {
        const std::lock_guard<std::mutex> l (s.lock);
        s.fileBeingTried.clear();
    }

    s.fileEnded.notify_all();
}

bool stopRequested()
{
    auto& s = state();
    const std::lock_guard<std::mutex> l (s.lock);
    return s.stopAsked;
}

bool requestStop()
{
    auto& s = state();
    const std::lock_guard<std::mutex> l (s.lock);
    return requestStopLocked (s);
}

bool quitAfterScan (std::function<void()> quit)
{
    auto& s = state();
    const std::lock_guard<std::mutex> l (s.lock);

    if (! requestStopLocked (s))
        return false;

    s.afterScan = std::move (quit);
    return true;
}
} // namespace ScanInterruption
