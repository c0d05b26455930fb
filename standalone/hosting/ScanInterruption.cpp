#include "ScanInterruption.h"
#include "QuickExit.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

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
    std::string pluginBeingTried;   // empty between files
    juce::String fileBeingLoaded;   // empty outside the plug-in's loading code
    ScanInterruption::BeforeQuickExit beforeQuickExit;
    std::function<void()> afterScan;
};

State& state()
{
    // Never destroyed: a watch may still be waiting on it while the program's statics go.
    static auto* s = new State();
    return *s;
}

// Waits for the file being tried to end; ends the process when it does not end in time.
void watchFileBeingTried (unsigned scanNumber)
{
    auto& s = state();
    std::unique_lock<std::mutex> l (s.lock);

    if (s.fileEnded.wait_for (l, std::chrono::milliseconds (ScanInterruption::fileGraceMs),
                              [&s, scanNumber] { return s.pluginBeingTried.empty() || s.scanNumber != scanNumber; }))
    {
        s.watching = false;
        return;
    }

    std::fprintf (stderr, "Tovra Kelm: the plug-in %s does not return from being scanned; "
                          "quitting without it\n", s.pluginBeingTried.c_str());
    std::fflush (stderr);

    // Still under the lock: the scan thread cannot end its file, nor the scan return, meanwhile.
    if (s.beforeQuickExit != nullptr)
        s.beforeQuickExit (s.fileBeingLoaded);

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

    {
        const std::lock_guard<std::mutex> l (s.lock);
        s.scanning = true;
        ++s.scanNumber;
        s.stopAsked = false;
        s.beforeQuickExit = std::move (beforeQuickExit);
    }

    s.fileEnded.notify_all();   // a watch left from an earlier scan lets go
}

void scanEnds()
{
    auto& s = state();
    std::function<void()> quit;

    {
        const std::lock_guard<std::mutex> l (s.lock);
        s.scanning = false;
        s.beforeQuickExit = nullptr;
        quit = std::move (s.afterScan);
        s.afterScan = nullptr;
    }

    if (quit != nullptr)
        quit();
}

bool fileBegins (const juce::String& pluginName)
{
    auto& s = state();
    const std::lock_guard<std::mutex> l (s.lock);

    if (s.stopAsked)
        return false;

    s.pluginBeingTried = pluginName.isNotEmpty() ? pluginName.toStdString() : std::string ("(unnamed)");
    return true;
}

void fileEnds()
{
    auto& s = state();

    {
        const std::lock_guard<std::mutex> l (s.lock);
        s.pluginBeingTried.clear();
    }

    s.fileEnded.notify_all();
}

void loadBegins (const juce::String& fileOrIdentifier)
{
    auto& s = state();
    const std::lock_guard<std::mutex> l (s.lock);
    s.fileBeingLoaded = fileOrIdentifier;
}

void loadEnds()
{
    auto& s = state();
    const std::lock_guard<std::mutex> l (s.lock);
    s.fileBeingLoaded.clear();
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
