#include "QuitSignals.h"
#include "QuickExit.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace
{
constexpr int quitSignals[] = { SIGINT, SIGTERM, SIGHUP };
constexpr unsigned char stopWaiting = 0; // no signal has the number 0
constexpr unsigned char again = 0x80;    // added to the number of every signal after the first

// Shared by the handler, which runs on any thread, and the object's owner: lock-free atomics, which a
// handler may touch.
std::atomic<int> pipeWriteEnd { -1 };
std::atomic<int> signalsTaken { 0 };   // a quit already under way counts as one
std::atomic<bool> handled[std::size (quitSignals)] = {};
static_assert (std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

void setHandler (int signalNumber, void (*handler) (int), int flags)
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset (&action.sa_mask);
    action.sa_flags = flags;
    ::sigaction (signalNumber, &action, nullptr);
}

extern "C" void writeSignalToPipe (int signalNumber)
{
    const int savedErrno = errno;
    unsigned char byte = (unsigned char) signalNumber;

    if (signalsTaken.fetch_add (1) > 0)
    {
        // A quit under way has not ended the program: this one ends it, and should even that hang, the
        // next signal ends it outright.
        byte |= again;
        for (size_t i = 0; i < std::size (quitSignals); ++i)
            if (handled[i])
                setHandler (quitSignals[i], SIG_DFL, 0);
    }

    if (const int fd = pipeWriteEnd.load(); fd >= 0)
    {
        // When the pipe is full it already holds a request.
        [[maybe_unused]] const auto written = ::write (fd, &byte, 1);
    }
    errno = savedErrno;
}

bool ignoredAtStart (int signalNumber)
{
    struct sigaction current {};
    return ::sigaction (signalNumber, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}
} // namespace

QuitSignals::QuitSignals (std::function<void()> onQuit) : onQuitRequest (std::move (onQuit))
{
    jassert (pipeWriteEnd < 0); // one object at a time

    int ends[2];
    if (::pipe2 (ends, O_CLOEXEC) != 0)
        return;

    ::fcntl (ends[1], F_SETFL, O_NONBLOCK); // the handler never waits
    readEnd = ends[0];
    writeEnd = ends[1];

    try
    {
        waiter = std::thread ([this] { waitForSignals(); });
    }
    catch (const std::system_error&)
    {
        ::close (readEnd);
        ::close (writeEnd);
        readEnd = writeEnd = -1;
        return;
    }

    pipeWriteEnd = writeEnd;
    signalsTaken.store (0);

    for (size_t i = 0; i < std::size (quitSignals); ++i)
    {
        // A hang-up the program was started to ignore (nohup) stays ignored.
        handled[i] = quitSignals[i] != SIGHUP || ! ignoredAtStart (SIGHUP);
        if (handled[i])
            setHandler (quitSignals[i], writeSignalToPipe, SA_RESTART);
    }
}

void QuitSignals::quitUnderWay()
{
    int none = 0;
    signalsTaken.compare_exchange_strong (none, 1);
}

QuitSignals::~QuitSignals()
{
    if (! waiter.joinable())
        return;

    for (size_t i = 0; i < std::size (quitSignals); ++i)
        if (handled[i])
            setHandler (quitSignals[i], SIG_DFL, 0);
    pipeWriteEnd = -1;

    [[maybe_unused]] const auto written = ::write (writeEnd, &stopWaiting, 1);
    waiter.join();
    ::close (writeEnd);
    ::close (readEnd);
}

void QuitSignals::waitForSignals()
{
    for (;;)
    {
        unsigned char byte = stopWaiting;
        const auto got = ::read (readEnd, &byte, 1);

        if (got < 0 && errno == EINTR)
            continue;

        if (got <= 0 || byte == stopWaiting)
            return;

        if ((byte & again) != 0)
            QuickExit::endBySignal (byte & ~again);   // after only the last words (QuickExit.h)

        if (onQuitRequest != nullptr)
            onQuitRequest();
    }
}
