#pragma once
// A program started apart from this process: in a session of its own and off the terminal (so a Ctrl+C
// there or the terminal closing does not reach it), with none of this process's files open, and not a
// child of this process, so nothing is ever left here to collect, whether or not anyone still watches it.
// A watcher of its own (a shell) waits for it and sends back whether it succeeded, through a pipe that
// poll reads without waiting. The object may go at any time; the program runs on. Linux only: it needs
// /bin/sh and util-linux's setsid.
//
// Threads: one object is used by one thread at a time, any thread (nothing is forked in this process's
// address space: the new processes are spawned).
#include <string>
#include <vector>

class DetachedProgram
{
public:
    enum class State { running, succeeded, failed };

    // Starts `name`, found on the PATH as a shell finds it, with `arguments` after its name.
    DetachedProgram (const std::string& name, const std::vector<std::string>& arguments);
    ~DetachedProgram();

    // succeeded: it exited with status 0. failed: it was not found or not started, or it ended any other
    // way. Never waits.
    State poll();

private:
    int statusPipe = -1;   // read end, while the program's end is still to be heard of
    State state = State::failed;

    DetachedProgram (const DetachedProgram&) = delete;
    DetachedProgram& operator= (const DetachedProgram&) = delete;
};
