// The standalone program from outside: how long from start until its window shows, how much of a core it
// uses while audio runs with no note, and how much of that its editor takes. Each run gets a fresh
// temporary home folder.
#include "JackToneClient.h"
#include "TestSignals.h"
#include "X11Windows.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Passed to posix_spawn so the child inherits this process's environment, including the HOME set
// just before.
extern char** environ;

using namespace std::chrono;
using namespace std::chrono_literals;

namespace
{
std::string makeTemporaryHome()
{
    // mkdtemp replaces the X's in place and creates the directory; the result is copied into the
    // string before the array goes out of scope.
    char pattern[] = "/tmp/tovra-bench-home-XXXXXX";
    return mkdtemp (pattern);
}

pid_t startProgram (const std::string& home, const char* program = TOVRA_STANDALONE_PROGRAM)
{
    // Overwrites HOME in this process, so the spawned program keeps its presets in the temporary
    // folder.
    setenv ("HOME", home.c_str(), 1);
    char* argv[] = { const_cast<char*> (program), nullptr };
    pid_t pid = -1;
    posix_spawn (&pid, program, nullptr, nullptr, argv, environ);
    return pid;
}

void stopProgram (pid_t pid)
{
    // SIGINT first, so the program can shut down. It is then polled every 10 ms for up to 5 s
    // before SIGKILL; the blocking waitpid reaps it either way.
    kill (pid, SIGINT);
    for (int i = 0; i < 500 && waitpid (pid, nullptr, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for (10ms);
    kill (pid, SIGKILL);
    waitpid (pid, nullptr, 0);
}

bool waitForWindow (milliseconds timeout)
{
    const auto end = steady_clock::now() + timeout;
    // Polls every 2 ms. A timeout of 1 ms amounts to a single check.
    while (steady_clock::now() < end)
    {
        if (tovra_test::topLevelWindowIsViewable ("Tovra Kelm"))
            return true;
        std::this_thread::sleep_for (2ms);
    }
    return false;
}

// User plus system CPU time of a process, in seconds.
double cpuSeconds (pid_t pid)
{
    std::ifstream stat ("/proc/" + std::to_string (pid) + "/stat");
    std::string content ((std::istreambuf_iterator<char> (stat)), std::istreambuf_iterator<char>());
    // Field 2 is the command name in parentheses and may contain spaces, so parsing starts after
    // the last ')'. The +2 skips ") ", so the stream begins at field 3. Fields 14 and 15 are user
    // and system time in clock ticks.
    std::istringstream fields (content.substr (content.rfind (')') + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
    {
        if (i == 14) utime = std::stoull (field);
        if (i == 15) stime = std::stoull (field);
    }
    // For example, 250 ticks at 100 ticks per second is 2.5 s.
    return (double) (utime + stime) / (double) sysconf (_SC_CLK_TCK);
}
}

static void StartupToVisibleWindow (benchmark::State& state)
{
    // The window check needs an X display.
    if (std::getenv ("DISPLAY") == nullptr)
    {
        state.SkipWithError ("no X display");
        return;
    }

    for (auto _ : state)
    {
        const auto home = makeTemporaryHome();
        const auto started = steady_clock::now();
        const pid_t pid = startProgram (home);
        const bool shown = waitForWindow (20s);
        // Manual time counts only spawn-to-visible, not the stopping and folder removal.
        state.SetIterationTime (duration<double> (steady_clock::now() - started).count());
        stopProgram (pid);
        std::system (("rm -rf '" + home + "'").c_str());

        // Checked after cleanup, so no process or folder is left behind.
        if (! shown)
        {
            state.SkipWithError ("the window did not show");
            return;
        }
    }
}
BENCHMARK (StartupToVisibleWindow)->UseManualTime()->Iterations (5)->Unit (benchmark::kMillisecond);

static void IdleLoadWithAudioRunning (benchmark::State& state)
{
    tovra_test::JackToneClient jack;
    if (std::getenv ("DISPLAY") == nullptr || ! jack.open ("tovra-bench", 0.1))
    {
        state.SkipWithError ("needs an X display and a running JACK server");
        return;
    }

    const auto home = makeTemporaryHome();
    const pid_t pid = startProgram (home);
    // Running also requires the program's out_1 port on JACK; the port is polled every 10 ms for
    // up to about 10 s.
    const bool running = waitForWindow (20s)
                      && [&] { for (int i = 0; i < 1000; ++i) { if (! jack.ports ("Tovra Kelm[^:]*:out_1").empty()) return true;
                                                                std::this_thread::sleep_for (10ms); } return false; }();
    std::this_thread::sleep_for (2s);   // settle after start-up

    // Measuring goes ahead even when start-up failed; the error is reported only after the program
    // is stopped.
    double share = 0.0;
    for (auto _ : state)
    {
        const double before = cpuSeconds (pid);
        const auto t0 = steady_clock::now();
        std::this_thread::sleep_for (10s);
        // CPU seconds over wall seconds, where 1.0 is one full core; for example, 0.5 s of CPU
        // over 10 s is 5%.
        share = (cpuSeconds (pid) - before) / duration<double> (steady_clock::now() - t0).count();
        state.SetIterationTime (10.0);
    }

    stopProgram (pid);
    std::system (("rm -rf '" + home + "'").c_str());

    if (! running)
        state.SkipWithError ("the program did not start on JACK");
    state.counters["percent_of_one_core"] = share * 100.0;
}
BENCHMARK (IdleLoadWithAudioRunning)->UseManualTime()->Iterations (1)->Unit (benchmark::kSecond);

// Plucked notes across the guitar's range, one every half second, for `seconds`.
static std::vector<float> guitarPhrase (double seconds, double rate)
{
    const double frequencies[] = { 82.41, 110.0, 146.83, 196.0, 246.94, 329.63 };
    std::vector<float> phrase;
    // Appends half-second notes until the target length is reached; the last note may overshoot by
    // up to one note.
    for (int i = 0; (double) phrase.size() < seconds * rate; ++i)
    {
        const auto note = tovra_test::pluckedTone (frequencies[i % 6], 0.5, rate, 0.4f);
        phrase.insert (phrase.end(), note.begin(), note.end());
    }
    return phrase;
}

// What the editor costs while audio runs: the program showing its editor (the CONVERSION tab, as it
// opens) and the same program without editor content run side by side on the same JACK server and are
// measured over the same three windows of 10 s (the counters are their means). Arg 0: silence at their
// inputs; 1: plucked notes played into both.
static void EditorCostWithAudioRunning (benchmark::State& state)
{
    // Iterations(3) makes the loop run exactly `windows` times, so dividing the sums by it gives
    // means.
    constexpr int windows = 3;
    constexpr double windowSeconds = 10.0;

    tovra_test::JackToneClient jack;
    if (std::getenv ("DISPLAY") == nullptr || ! jack.open ("tovra-bench-editor", 0.1))
    {
        state.SkipWithError ("needs an X display and a running JACK server");
        return;
    }

    const auto homeWith = makeTemporaryHome();
    const auto homeWithout = makeTemporaryHome();
    const pid_t withEditor = startProgram (homeWith);
    const pid_t withoutEditor = startProgram (homeWithout, TOVRA_STANDALONE_NO_EDITOR_PROGRAM);

    bool running = false;
    // Waits up to about 20 s until exactly two out_1 ports match, one per program, and a window is
    // viewable.
    for (int i = 0; i < 2000 && ! running; ++i)
    {
        running = jack.ports ("Tovra Kelm[^:]*:out_1").size() == 2 && waitForWindow (1ms);
        std::this_thread::sleep_for (10ms);
    }

    if (running && state.range (0) == 1)
    {
        // Feeds the JACK client's "tone" output into each program's in_1.
        for (const auto& input : jack.ports ("Tovra Kelm[^:]*:in_1"))
            jack.connect (jack.portName ("tone"), input);
        // Windows plus 4 s gives 34 s of audio, which covers the 2 s settle and all three windows.
        jack.play (guitarPhrase (windows * windowSeconds + 4.0, jack.sampleRate()));
    }
    std::this_thread::sleep_for (2s);   // settle after start-up

    double sumWith = 0.0, sumWithout = 0.0;
    for (auto _ : state)
    {
        const double beforeWith = cpuSeconds (withEditor);
        const double beforeWithout = cpuSeconds (withoutEditor);
        const auto t0 = steady_clock::now();
        std::this_thread::sleep_for (duration<double> (windowSeconds));
        const double elapsed = duration<double> (steady_clock::now() - t0).count();
        sumWith += (cpuSeconds (withEditor) - beforeWith) / elapsed;
        sumWithout += (cpuSeconds (withoutEditor) - beforeWithout) / elapsed;
        state.SetIterationTime (elapsed);
    }

    stopProgram (withEditor);
    stopProgram (withoutEditor);
    std::system (("rm -rf '" + homeWith + "' '" + homeWithout + "'").c_str());

    if (! running)
        state.SkipWithError ("the programs did not both start on JACK");
    state.counters["with_editor_percent"] = sumWith / windows * 100.0;
    state.counters["without_editor_percent"] = sumWithout / windows * 100.0;
    // The mean difference between the two programs; for example, 12% with the editor and 9%
    // without gives 3%.
    state.counters["editor_cost_percent"] = (sumWith - sumWithout) / windows * 100.0;
}
BENCHMARK (EditorCostWithAudioRunning)->Arg (0)->Arg (1)->UseManualTime()->Iterations (3)->Unit (benchmark::kSecond);

BENCHMARK_MAIN();
