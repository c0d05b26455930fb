#include "WindowManagerAtoms.h"

#include <X11/Xlib.h>

bool primeWindowManagerAtoms()
{
    static Display* keeper = nullptr;

    if (keeper != nullptr)
        return true;

    XInitThreads();   // JUCE uses Xlib from more than one thread; this must come before any other call
    keeper = XOpenDisplay (nullptr);

    if (keeper == nullptr)
        return false;

    const char* const names[] = { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                                  "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",
                                  "_NET_WM_STATE_HIDDEN" };

    for (auto* name : names)
        XInternAtom (keeper, name, False);

    XSync (keeper, False);

    // The connection stays open: an X server that resets when its last client leaves would otherwise
    // forget the atoms again before JUCE connects.
    return true;
}
