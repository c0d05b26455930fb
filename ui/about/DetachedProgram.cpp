#include "DetachedProgram.h"

#if defined(__linux__)

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
// The file a shell would run for `name`: `name` itself when it holds a slash, else the first executable
// regular file of that name in the PATH's folders (an empty folder is the current one).
std::string findProgram (const std::string& name)
{
    const auto runnable = [] (const std::string& path) {
        struct stat info {};
        return ::stat (path.c_str(), &info) == 0 && S_ISREG (info.st_mode) && ::access (path.c_str(), X_OK) == 0;
    };
    if (name.find ('/') != std::string::npos)
        return runnable (name) ? name : std::string();

    const char* path = std::getenv ("PATH");
    const std::string folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    for (std::size_t start = 0;;)
    {
        const auto end = folders.find (':', start);
        const auto folder = folders.substr (start, end == std::string::npos ? std::string::npos : end - start);
        const auto candidate = (folder.empty() ? std::string (".") : folder) + "/" + name;
        if (runnable (candidate))
            return candidate;
        if (end == std::string::npos)
            return {};
        start = end + 1;
    }
}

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
    std::string program;
    std::vector<char*> arguments;   // ends with null
    int devNull = -1;
    int statusWrite = -1;
    long highestDescriptor = 0;
};

constexpr int statusDescriptor = STDERR_FILENO + 1;   // where the watcher keeps the pipe's write end

void closeDescriptorsFrom (int first, long highest)
{
    if (::close_range (static_cast<unsigned> (first), ~0U, 0) != 0)   // kernels before 5.9 lack it
        for (long fd = first; fd <= highest; ++fd)
            ::close (static_cast<int> (fd));
}

// Every signal back to its default action but `ignored`, which is ignored; none blocked.
void resetSignals (int ignored)
{
    struct sigaction action {};
    for (int s = 1; s < NSIG; ++s)
    {
        action.sa_handler = s == ignored ? SIG_IGN : SIG_DFL;
        ::sigaction (s, &action, nullptr);
    }
    sigset_t none;
    ::sigemptyset (&none);
    ::sigprocmask (SIG_SETMASK, &none, nullptr);
}

// In the new session: starts the program, waits for its end, writes whether it succeeded and ends.
[[noreturn]] void watch (const Launch& launch)
{
    // SIGCHLD at its default: were it ignored, as a host may have it, the program's status would be lost.
    // SIGPIPE ignored: nobody may be listening any more, and the answer is then simply not written.
    resetSignals (SIGPIPE);

    // Off the terminal and holding none of this process's files: only /dev/null and the pipe stay open.
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd)
        ::dup2 (launch.devNull, fd);
    if (launch.statusWrite != statusDescriptor)
        ::dup2 (launch.statusWrite, statusDescriptor);
    ::fcntl (statusDescriptor, F_SETFD, FD_CLOEXEC);   // the program does not get it
    closeDescriptorsFrom (statusDescriptor + 1, launch.highestDescriptor);

    const pid_t program = ::_Fork();
    if (program == 0)
    {
        struct sigaction action {};
        action.sa_handler = SIG_DFL;
        ::sigaction (SIGPIPE, &action, nullptr);
        ::execve (launch.program.c_str(), launch.arguments.data(), environ);
        ::_exit (127);
    }
    if (program < 0)
        ::_exit (1);   // the pipe closes with no answer: failed

    int status = 0;
    pid_t ended = -1;
    do
        ended = ::waitpid (program, &status, 0);
    while (ended < 0 && errno == EINTR);

    const char succeeded = ended == program && WIFEXITED (status) && WEXITSTATUS (status) == 0;
    while (::write (statusDescriptor, &succeeded, 1) < 0 && errno == EINTR)
    {
    }
    ::_exit (0);
}
} // namespace

DetachedProgram::DetachedProgram (const std::string& name, const std::vector<std::string>& arguments)
{
    Launch launch;
    launch.program = findProgram (name);
    if (launch.program.empty())
        return;

    std::vector<std::string> argumentTexts { name };
    argumentTexts.insert (argumentTexts.end(), arguments.begin(), arguments.end());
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
                watch (launch);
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

    char succeeded = 0;
    const auto got = ::read (statusPipe, &succeeded, 1);
    if (got < 0 && (errno == EAGAIN || errno == EINTR))
        return State::running;

    // The end of the pipe with no answer: the watcher could not start the program.
    state = got == 1 && succeeded == 1 ? State::succeeded : State::failed;
    ::close (statusPipe);
    statusPipe = -1;
    return state;
}

#endif
