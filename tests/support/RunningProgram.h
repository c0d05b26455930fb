#pragma once
// A program started in its own process for a test, with its own environment and its stderr in a file;
// killed when the object goes if it is still running. One thread at a time.
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace tovra_test
{
// Polls `done` every 10 ms until it holds or `timeout` has passed; what it says at the end.
template <typename Predicate>
bool waitFor (Predicate done, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (! done() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    return done();
}

// Waits (30 s at most) until `count`, which another thread counts up, has moved on from what it is now:
// each step of a hand-over test waits for the other thread's next step, so that the threads overlap at
// every step even on a busy machine, where the other thread might otherwise hardly run. What it says.
template <typename Counter>
bool waitForNextStep (const Counter& count)
{
    const auto seen = count.load();
    return waitFor ([&] { return count.load() > seen; }, std::chrono::seconds (30));
}

// How long a program is given to end after what should end it. Any bound catches one that does not end;
// how it ended, and so whether it waited for what it should not have, is told by its exit code and by what
// it left behind. Generous, for a busy machine.
inline constexpr std::chrono::seconds endsWithin { 10 };

class RunningProgram
{
public:
    struct Options
    {
        std::vector<std::string> arguments;
        // Variables to set; a variable mapped to nullopt is removed from the program's environment.
        std::map<std::string, std::optional<std::string>> environment;
        std::string stderrFile; // empty: the test's own stderr
        std::string stdoutFile; // empty: the test's own stdout
    };

    explicit RunningProgram (const std::string& path) : RunningProgram (path, Options {}) {}

    RunningProgram (const std::string& path, const Options& options)
    {
        std::vector<std::string> args { path };
        args.insert (args.end(), options.arguments.begin(), options.arguments.end());
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back (a.data());
        argv.push_back (nullptr);

        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e)
        {
            const std::string entry (*e);
            if (options.environment.count (entry.substr (0, entry.find ('='))) == 0)
                env.push_back (entry);
        }
        for (const auto& [name, value] : options.environment)
            if (value.has_value())
                env.push_back (name + "=" + *value);
        std::vector<char*> envp;
        for (auto& e : env)
            envp.push_back (e.data());
        envp.push_back (nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        if (! options.stderrFile.empty())
            posix_spawn_file_actions_addopen (&actions, 2, options.stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (! options.stdoutFile.empty())
            posix_spawn_file_actions_addopen (&actions, 1, options.stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (posix_spawn (&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy (&actions);
    }

    ~RunningProgram()
    {
        if (pid > 0)
        {
            kill (pid, SIGKILL);
            waitpid (pid, nullptr, 0);
        }
    }

    RunningProgram (const RunningProgram&) = delete;
    RunningProgram& operator= (const RunningProgram&) = delete;

    bool started() const { return pid > 0; }

    // The program's process id while it runs (and has not been waited for), else -1.
    long processId() const { return pid; }

    bool stillRunning() { return pid > 0 && waitpid (pid, &status, WNOHANG) == 0; }

    // Waits for the program to end by itself; returns its exit code (128 + the signal that ended it), or
    // -1 when it is still running after `timeout`.
    int waitForExit (std::chrono::milliseconds timeout = std::chrono::seconds (10))
    {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (pid > 0 && std::chrono::steady_clock::now() < end)
        {
            if (waitpid (pid, &status, WNOHANG) == pid)
            {
                pid = -1;
                return WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
            }
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
        }
        return -1;
    }

    // Whether the program has a handler of its own for `signalNumber`.
    bool catchesSignal (int signalNumber) const { return statusMaskHas ("SigCgt:", signalNumber); }

    // Whether the program ignores `signalNumber`.
    bool ignoresSignal (int signalNumber) const { return statusMaskHas ("SigIgn:", signalNumber); }

    // Sends `signal` to the program, if it still runs, and waits (10 s at most) until one of its threads
    // has taken it. Signals of one number that are pending together count as one: on a busy machine, two
    // sent even a second apart could otherwise reach the program as one.
    void signal (int signalNumber)
    {
        if (pid > 0 && kill (pid, signalNumber) == 0)
            waitFor ([&] { return ! isPending (signalNumber); }, std::chrono::seconds (10));
    }

    // Sends `signal` (SIGINT: a clean quit) and waits as waitForExit does.
    int quit (std::chrono::milliseconds timeout = std::chrono::seconds (10), int signal = SIGINT)
    {
        if (pid <= 0)
            return -1;
        kill (pid, signal);
        return waitForExit (timeout);
    }

private:
    // Whether a signal sent to the whole process waits to be taken.
    bool isPending (int signalNumber) const { return statusMaskHas ("ShdPnd:", signalNumber); }

    // Whether `signalNumber` is in the signal mask `field` of /proc/<pid>/status (false once it has gone).
    bool statusMaskHas (const std::string& field, int signalNumber) const
    {
        std::ifstream status ("/proc/" + std::to_string (pid) + "/status");
        for (std::string line; std::getline (status, line);)
            if (line.rfind (field, 0) == 0)
                return ((std::stoull (line.substr (field.size()), nullptr, 16) >> (signalNumber - 1)) & 1) != 0;
        return false;
    }

    pid_t pid = -1;
    int status = 0;
};
} // namespace tovra_test
