#include "QuitSignals.h"

#include <juce_core/juce_core.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace
{
constexpr int quitSignals[] = { SIGINT, SIGTERM };
constexpr unsigned char stopWaiting = 0; // no signal has the number 0

volatile std::sig_atomic_t pipeWriteEnd = -1;

extern "C" void writeSignalToPipe (int signalNumber)
{
    const int savedErrno = errno;
    const unsigned char byte = (unsigned char) signalNumber;
    if (pipeWriteEnd >= 0)
    {
        // When the pipe is full it already holds a request.
        [[maybe_unused]] const auto written = ::write (pipeWriteEnd, &byte, 1);
    }
    errno = savedErrno;
}

void setHandler (int signalNumber, void (*handler) (int), int flags)
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset (&action.sa_mask);
    action.sa_flags = flags;
    ::sigaction (signalNumber, &action, nullptr);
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

    for (int s : quitSignals)
        setHandler (s, writeSignalToPipe, SA_RESTART | SA_RESETHAND);
}

QuitSignals::~QuitSignals()
{
    if (! waiter.joinable())
        return;

    for (int s : quitSignals)
        setHandler (s, SIG_DFL, 0);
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

        if (onQuitRequest != nullptr)
            onQuitRequest();
    }
}
