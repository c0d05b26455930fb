#include "QuitWake.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>
#include <vector>

namespace
{
constexpr long wakePeriodNanoseconds = 20 * 1000 * 1000;

// Far more sources than the loop ever has ready at once (JUCE's messages, the X connection, this timer,
// a few of a hosted VST 3 editor).
constexpr int roomForReadySources = 32;

int wakeTimer = -1;

void drain (int fd)
{
    std::uint64_t count;
    while (::read (fd, &count, sizeof (count)) > 0) {}
}

// One dispatch with that many sources ready leaves the loop's shared list that large for good: it is
// cleared for every dispatch but never shrunk.
void makeTheDispatchListRoomy()
{
    std::vector<int> ready;
    for (int i = 0; i < roomForReadySources; ++i)
    {
        const int fd = ::eventfd (1, EFD_CLOEXEC | EFD_NONBLOCK);
        if (fd < 0)
            break;
        ready.push_back (fd);
        juce::LinuxEventLoop::registerFdCallback (fd, drain);
    }

    juce::MessageManager::getInstance()->runDispatchLoopUntil (0);

    for (int fd : ready)
    {
        juce::LinuxEventLoop::unregisterFdCallback (fd);
        ::close (fd);
    }
}
} // namespace

QuitWake::QuitWake()
{
    jassert (wakeTimer < 0);   // one at a time

    makeTheDispatchListRoomy();

    const int fd = ::timerfd_create (CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
    if (fd < 0)
        return;

    juce::LinuxEventLoop::registerFdCallback (fd, drain);
    wakeTimer = fd;
}

QuitWake::~QuitWake()
{
    if (wakeTimer < 0)
        return;

    juce::LinuxEventLoop::unregisterFdCallback (wakeTimer);
    ::close (wakeTimer);
    wakeTimer = -1;
}

void QuitWake::quitRequested()
{
    if (wakeTimer < 0)
        return;

    itimerspec period {};
    period.it_interval.tv_nsec = wakePeriodNanoseconds;
    period.it_value.tv_nsec = wakePeriodNanoseconds;
    ::timerfd_settime (wakeTimer, 0, &period, nullptr);
}
