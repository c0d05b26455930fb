#pragma once
// Ending the process at once, without the destructors that would wait for a stuck thread (a plug-in that
// never returns, a shut-down that hangs), yet without leaving behind what must not outlive the process:
// notes sounding on a MIDI device. Whatever must be ended first registers its last words here.
//
// Threads: any. Registration and its destruction on any thread; a registration's destructor waits while
// its last words run. now and endBySignal on any thread but the one that destroys a registration.
#include <functional>

namespace QuickExit
{
/** Keeps `lastWords` registered while it lives. */
class Registration
{
public:
    explicit Registration (std::function<void()> lastWords);
    ~Registration();

    Registration (const Registration&) = delete;
    Registration& operator= (const Registration&) = delete;
};

/** Runs every registration's last words, then ends the process with `status` (std::_Exit). */
[[noreturn]] void now (int status);

/** Runs every registration's last words, then ends the process by `signalNumber`, with its default
    action, as if it had not been caught. */
[[noreturn]] void endBySignal (int signalNumber);
}
