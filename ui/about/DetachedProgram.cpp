#include "DetachedProgram.h"

#if defined(__linux__)

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
// The watcher: a shell that runs the program with the pipe closed to it, then writes one byte into the
// pipe: 0 when the program exited with status 0 (a program not on the PATH exits with 127). When nobody
// listens any more, that write ends the shell, which has collected the program by then. The arguments
// come as "$@", never as text to parse.
const char* const watcherScript = "if \"$@\" 3>&-; then printf 0 >&3; else printf 1 >&3; fi";
constexpr int watcherStatus = 3;   // where the watcher finds the pipe's write end

// `fd` moved above the descriptors the watcher is given (0 to 3), so that giving them cannot overwrite it;
// still closed on exec. -1 stays -1.
int aboveWatcherDescriptors (int fd)
{
    if (fd < 0 || fd > watcherStatus)
        return fd;
    const int moved = ::fcntl (fd, F_DUPFD_CLOEXEC, watcherStatus + 1);
    ::close (fd);
    return moved;
}
} // namespace

DetachedProgram::DetachedProgram (const std::string& name, const std::vector<std::string>& arguments)
{
    // setsid --fork forks and ends at once, so the watcher it leaves in a new session is no child of this
    // process; and the program, being no session leader, can never take a terminal as its own. Spawned
    // rather than forked: a host's process may be large and has many threads.
    std::vector<std::string> texts { "setsid", "--fork", "/bin/sh", "-c", watcherScript, "sh", name };
    texts.insert (texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& text : texts)
        argv.push_back (text.data());
    argv.push_back (nullptr);

    int ends[2] = { -1, -1 };
    if (::pipe2 (ends, O_CLOEXEC) != 0)
        return;
    const int statusRead = ends[0];
    const int statusWrite = aboveWatcherDescriptors (ends[1]);
    const int devNull = aboveWatcherDescriptors (::open ("/dev/null", O_RDWR | O_CLOEXEC));

    // Off the terminal and holding none of this process's files: only /dev/null and the pipe. Every signal
    // at its default and none blocked, whatever the host set (an ignored SIGCHLD would lose the status).
    posix_spawn_file_actions_t files;
    posix_spawnattr_t attributes;
    ::posix_spawn_file_actions_init (&files);
    ::posix_spawnattr_init (&attributes);
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd)
        ::posix_spawn_file_actions_adddup2 (&files, devNull, fd);
    ::posix_spawn_file_actions_adddup2 (&files, statusWrite, watcherStatus);
    ::posix_spawn_file_actions_addclosefrom_np (&files, watcherStatus + 1);
    sigset_t all, none;
    ::sigfillset (&all);
    ::sigemptyset (&none);
    ::posix_spawnattr_setsigdefault (&attributes, &all);
    ::posix_spawnattr_setsigmask (&attributes, &none);
    ::posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    pid_t starter = -1;
    const bool started = statusWrite >= 0 && devNull >= 0
                         && ::posix_spawn (&starter, "/usr/bin/setsid", &files, &attributes, argv.data(), environ) == 0;
    ::posix_spawn_file_actions_destroy (&files);
    ::posix_spawnattr_destroy (&attributes);
    for (const int fd : { statusWrite, devNull })
        if (fd >= 0)
            ::close (fd);

    if (! started)
    {
        ::close (statusRead);
        return;
    }
    // Only a moment: it forks and ends.
    while (::waitpid (starter, nullptr, 0) < 0 && errno == EINTR)
    {
    }
    ::fcntl (statusRead, F_SETFL, O_NONBLOCK);
    statusPipe = statusRead;
    state = State::running;
}

DetachedProgram::~DetachedProgram()
{
    if (statusPipe >= 0)
        ::close (statusPipe);
}

DetachedProgram::State DetachedProgram::poll()
{
    if (statusPipe < 0)
        return state;

    char answer = 0;
    const auto got = ::read (statusPipe, &answer, 1);
    if (got < 0 && (errno == EAGAIN || errno == EINTR))
        return State::running;

    // The end of the pipe with no answer: the watcher did not start.
    state = got == 1 && answer == '0' ? State::succeeded : State::failed;
    ::close (statusPipe);
    statusPipe = -1;
    return state;
}

#endif
