#pragma once
// The ways a quick exit ends the process, for tests that end child processes by each of them.
#include "QuickExit.h"

#include <csignal>
#include <sys/wait.h>

namespace tovra_test
{
struct QuickExitEnding
{
    const char* what;
    void (*end)();
    int exitCode;   // 128 + n: ended by signal n
};

inline const QuickExitEnding quickExitEndings[] = {
    { "QuickExit::now",                   [] { QuickExit::now (3); },               3 },
    { "QuickExit::endBySignal (SIGTERM)", [] { QuickExit::endBySignal (SIGTERM); }, 128 + SIGTERM },
    { "QuickExit::endBySignal (SIGINT)",  [] { QuickExit::endBySignal (SIGINT); },  128 + SIGINT },
};

/** A child's wait status as an exit code: 128 + n when signal n ended it. */
inline int exitCodeOf (int status)
{
    return WIFEXITED (status) ? WEXITSTATUS (status) : (WIFSIGNALED (status) ? 128 + WTERMSIG (status) : -1);
}
}
