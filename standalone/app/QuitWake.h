#pragma once
// Makes sure that the program's outermost message loop sees a quit, however deeply the quit was asked for.
//
// JUCE's Linux message loop (7.0.5) keeps the callbacks of one dispatch in a list that every dispatch
// shares, and its outermost call tells from that list whether it dispatched anything. A modal loop run
// inside a callback (a message box, a plug-in scan started from a menu) clears and refills the list, so the
// outer call may find it empty when its callback returns: it then goes back to waiting in poll() without
// looking at the quit flag, which the nested loop may already have set, and JUCE drops every message posted
// after a quit. Only an X event (a mouse move over a window) would wake it.
//
// QuitWake is an event source of the program's own in that loop: from the moment a quit is asked for, it
// fires every few milliseconds, so whichever loop waits in poll() wakes and looks at the quit flag.
//
// An extra source could also make a nested dispatch find more sources ready at once than the shared list
// ever held, so that the list grows, and moves, under an outer call that is still walking it. At start,
// outside every dispatch, the list is therefore made roomy once.
//
// Threads: construction and destruction on the message thread, outside any dispatch (the application's
// initialise and shutdown); at most one object at a time. quitRequested: the message thread.
class QuitWake
{
public:
    QuitWake();
    ~QuitWake();

    QuitWake (const QuitWake&) = delete;
    QuitWake& operator= (const QuitWake&) = delete;

    /** A quit was asked for: wakes the message loop from now on, until the object goes. Does nothing
        while no QuitWake exists. */
    static void quitRequested();
};
