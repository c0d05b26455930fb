#pragma once
// SIGINT, SIGTERM and SIGHUP (the terminal closed) end the program the way its close button does: through
// the program's quit request, so that the window, the processor and the audio device close in order,
// every file the program writes is finished and every note on the MIDI device ends. A hang-up that the
// program was started to ignore (nohup) stays ignored.
//
// The handler only writes the signal's number into a pipe (async-signal-safe). A thread of this object
// waits on the pipe and calls onQuitRequest there, not on the message thread: a request must be taken
// even while the message thread is held up inside a plug-in that a scan is trying. The callback passes
// the request on to the message thread itself (QuitRequest.h).
//
// A second signal ends a program that does not manage to quit by itself: at once, by that signal, after
// only the last words of QuickExit.h (a scan's note of the plug-in it was trying, then the notes on the
// MIDI device). Should even those hang, a third signal ends it outright. A quit asked for otherwise (the
// close button) counts as the first signal, so that a shut-down that is held up ends on the next one.
// The program keeps the object until its MIDI output is closed.
//
// Threads: construction and destruction on one thread (the message thread in the program); at most one
// object at a time. onQuitRequest runs on the object's own thread. quitUnderWay on any thread. Signals
// may arrive on any thread.
#include <functional>
#include <thread>

class QuitSignals
{
public:
    explicit QuitSignals (std::function<void()> onQuitRequest);
    ~QuitSignals();

    /** The program has begun to quit: the next signal counts as a second one. Changes nothing once a
        signal has been taken; an object made afterwards starts afresh. */
    static void quitUnderWay();

    QuitSignals (const QuitSignals&) = delete;
    QuitSignals& operator= (const QuitSignals&) = delete;

private:
    void waitForSignals();

    std::function<void()> onQuitRequest;
    int readEnd = -1, writeEnd = -1;
    std::thread waiter;
};
