#include "DetachedProgram.h"

#if defined(__linux__)

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
// `fd` moved above the standard streams, still closed on exec: the watcher puts /dev/null onto them and
// must not lose the descriptor that way (a host may run with a standard stream closed). -1 stays -1.
int aboveStandardStreams (int fd)
{
    if (fd < 0 || fd > STDERR_FILENO)
        return fd;
    const int moved = ::fcntl (fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    ::close (fd);
    return moved;
}

// Everything the new processes need, made before the fork: after it they may not allocate or lock.
struct Launch
{
    std::vector<char*> arguments;   // of the watcher's shell; ends with null
    int devNull = -1;
    int statusWrite = -1;
    long highestDescriptor = 0;
};

// The watcher is a shell rather than a copy of this process, which may be a large host that has quit
// long before the program ends. It runs the program with the pipe closed to it, then writes one byte
// into the pipe: 0 when the program exited with status 0 (a program not on the PATH exits with 127); when
// nobody listens any more, that write ends it. The arguments come as "$@", never as text to parse.
const char* const watcherScript = "if \"$@\" 3>&-; then printf 0 >&3; else printf 1 >&3; fi";
constexpr int statusDescriptor = 3;   // where the watcher finds the pipe's write end

void closeDescriptorsFrom (int first, long highest)
{
    if (::close_range (static_cast<unsigned> (first), ~0U, 0) != 0)   // kernels before 5.9 lack it
        for (long fd = first; fd <= highest; ++fd)
            ::close (static_cast<int> (fd));
}

// In the new session: becomes the watcher, with every signal at its default action and none blocked
// (an ignored SIGCHLD, as a host may have it, would lose the program's status), off the terminal, and
// holding none of this process's files: only /dev/null and the pipe stay open.
[[noreturn]] void becomeWatcher (const Launch& launch)
{
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    for (int s = 1; s < NSIG; ++s)
        ::sigaction (s, &action, nullptr);
    sigset_t none;
    ::sigemptyset (&none);
    ::sigprocmask (SIG_SETMASK, &none, nullptr);

    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd)
        ::dup2 (launch.devNull, fd);
    if (launch.statusWrite != statusDescriptor)
        ::dup2 (launch.statusWrite, statusDescriptor);
    ::fcntl (statusDescriptor, F_SETFD, 0);   // kept open through the exec
    closeDescriptorsFrom (statusDescriptor + 1, launch.highestDescriptor);

    ::execve ("/bin/sh", launch.arguments.data(), environ);
    ::_exit (127);
}
} // namespace

DetachedProgram::DetachedProgram (const std::string& name, const std::vector<std::string>& arguments)
{
    std::vector<std::string> argumentTexts { "sh", "-c", watcherScript, "sh", name };
    argumentTexts.insert (argumentTexts.end(), arguments.begin(), arguments.end());
    Launch launch;
    for (auto& text : argumentTexts)
        launch.arguments.push_back (text.data());
    launch.arguments.push_back (nullptr);

    int ends[2] = { -1, -1 };
    if (::pipe2 (ends, O_CLOEXEC) != 0)
        return;
    const int statusRead = aboveStandardStreams (ends[0]);
    launch.statusWrite = aboveStandardStreams (ends[1]);
    launch.devNull = aboveStandardStreams (::open ("/dev/null", O_RDWR | O_CLOEXEC));
    launch.highestDescriptor = ::sysconf (_SC_OPEN_MAX);

    pid_t intermediate = -1;
    if (statusRead >= 0 && launch.statusWrite >= 0 && launch.devNull >= 0)
    {
        // No handler of this process may run in the new processes before they have set their own.
        sigset_t all, previous;
        ::sigfillset (&all);
        ::pthread_sigmask (SIG_SETMASK, &all, &previous);
        intermediate = ::fork();
        if (intermediate == 0)
        {
            // Gone at once: the watcher it leaves is no child of this process, and, leading no session,
            // can never take a terminal as its own.
            ::setsid();
            if (::_Fork() == 0)
                becomeWatcher (launch);
            ::_exit (0);
        }
        ::pthread_sigmask (SIG_SETMASK, &previous, nullptr);
    }
    for (const int fd : { launch.statusWrite, launch.devNull })
        if (fd >= 0)
            ::close (fd);

    if (intermediate < 0)
    {
        if (statusRead >= 0)
            ::close (statusRead);
        return;
    }
    // Only a moment: it forks and ends.
    while (::waitpid (intermediate, nullptr, 0) < 0 && errno == EINTR)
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
