#include "QuitSignals.h"

#include <juce_events/juce_events.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace
{
constexpr int quitSignals[] = { SIGINT, SIGTERM };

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
    if (::pipe2 (ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return;

    readEnd = ends[0];
    pipeWriteEnd = ends[1];

    juce::LinuxEventLoop::registerFdCallback (readEnd, [this] (int) { drainPipe(); });

    for (int s : quitSignals)
        setHandler (s, writeSignalToPipe, SA_RESTART | SA_RESETHAND);
}

QuitSignals::~QuitSignals()
{
    if (readEnd < 0)
        return;

    for (int s : quitSignals)
        setHandler (s, SIG_DFL, 0);

    juce::LinuxEventLoop::unregisterFdCallback (readEnd);
    const int writeEnd = pipeWriteEnd;
    pipeWriteEnd = -1;
    ::close (writeEnd);
    ::close (readEnd);
}

void QuitSignals::drainPipe()
{
    unsigned char bytes[16];
    bool requested = false;
    while (::read (readEnd, bytes, sizeof (bytes)) > 0)
        requested = true;

    if (requested && onQuitRequest != nullptr)
        onQuitRequest();
}
