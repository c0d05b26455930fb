#pragma once
// SIGINT and SIGTERM end the program the way its close button does: through the application's quit on
// the message thread, so that the window, the processor and the audio device close in order and every
// file the program writes is finished.
//
// The handler only writes the signal's number into a pipe (async-signal-safe); the message loop watches
// the pipe and calls onQuitRequest. The handler is reset after its first delivery, so a second signal
// ends a program that does not manage to quit by itself.
//
// Threads: construction and destruction on the message thread; at most one object at a time. Signals may
// arrive on any thread.
#include <functional>

class QuitSignals
{
public:
    explicit QuitSignals (std::function<void()> onQuitRequest);
    ~QuitSignals();

    QuitSignals (const QuitSignals&) = delete;
    QuitSignals& operator= (const QuitSignals&) = delete;

private:
    void drainPipe();

    std::function<void()> onQuitRequest;
    int readEnd = -1;
};
