#pragma once
// Ending the process at once, without the destructors that would wait for a stuck thread (a plug-in that
// never returns, a shut-down that hangs), yet without leaving behind what must not outlive the process:
// notes sounding on a MIDI device, a plug-in scan cut short that the next start would take for a crash.
// Whatever must be done first registers its last words here.
//
// Order: every registration's last words in Turn::cannotHang run before any in Turn::mayHang; within a
// turn, in the order of registration. Last words that hang leave those after them unsaid (a further quit
// signal then ends the process outright), so what cannot hang goes first. Each registration names its
// turn: which one it belongs in depends on what its words touch, not on when it registers.
//
// Threads: any. Registration and its destruction on any thread; a registration's destructor waits while
// its last words run. now and endBySignal on any thread but the one that destroys a registration. The
// last words run on the thread that calls now or endBySignal, under QuickExit's own lock, which is kept
// until the process ends (so no registration, nor what its words refer to, goes meanwhile): a lock that
// last words take comes after it in every lock order.
#include <cstdint>
#include <functional>

namespace QuickExit
{
/** When a registration's last words run among all of them. */
enum class Turn
{
    cannotHang,   // first: only small local files (the scan notes the plug-in it was trying)
    mayHang       // after those: a device that may not answer (the notes on the MIDI device)
};

/** Keeps `lastWords` registered while it lives. */
class Registration
{
public:
    Registration (Turn turn, std::function<void()> lastWords);
    ~Registration();

    Registration (const Registration&) = delete;
    Registration& operator= (const Registration&) = delete;

private:
    Turn turn;
    std::uint64_t number;   // the order of registration
};

/** Runs every registration's last words (see Order above), then ends the process with `status`
    (std::_Exit). */
[[noreturn]] void now (int status);

/** Runs every registration's last words (see Order above), then ends the process by `signalNumber`, with
    its default action, as if it had not been caught. */
[[noreturn]] void endBySignal (int signalNumber);
}
