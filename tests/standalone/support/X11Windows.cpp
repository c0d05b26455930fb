/*
 * Drives the X display for tests that watch and poke other processes' windows. Every public call
 * opens its own connection through withDisplay, with X errors silenced while it lasts, and closes
 * it before returning, so no connection state is kept between calls. Window listing walks the root
 * window's tree two levels deep, reading each viewable window's title, _NET_WM_PID and screen
 * position. The lookup and close calls build on that list, and the pointer calls on screen or
 * window coordinates.
 */
#include "X11Windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace tovra_test
{
namespace
{
int ignoreErrors (Display*, XErrorEvent*) { return 0; }   // windows of other processes may vanish

// One short-lived connection per call; errors about windows that have gone are ignored.
bool withDisplay (const std::function<void (Display*)>& use)
{
    // XOpenDisplay (nullptr) uses $DISPLAY; with no display the call does nothing and reports
    // false.
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return false;

    auto* previous = XSetErrorHandler (ignoreErrors);
    use (display);
    // XSync waits until the server has answered every request, so errors about vanished windows
    // reach ignoreErrors before the previous handler is restored.
    XSync (display, False);
    XSetErrorHandler (previous);
    XCloseDisplay (display);
    return true;
}

std::string titleOf (Display* display, Window window)
{
    // The title may be stored as UTF8_STRING, which XFetchName does not read: take the raw text.
    XTextProperty name;
    std::string title;
    if (XGetWMName (display, window, &name) && name.value != nullptr)
    {
        // The nitems bytes are taken as they are, so the text keeps whatever encoding the property
        // has.
        title.assign (reinterpret_cast<const char*> (name.value), name.nitems);
        XFree (name.value);
    }
    return title;
}

long processIdOf (Display* display, Window window)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    long processId = 0;
    // Asks for one 32-bit CARDINAL. Xlib hands format-32 data back as an array of long, hence
    // reading an unsigned long; a missing property or a wrong type leaves 0.
    if (XGetWindowProperty (display, window, XInternAtom (display, "_NET_WM_PID", False), 0, 1, False,
                            XA_CARDINAL, &type, &format, &count, &remaining, &data) == Success
        && data != nullptr && format == 32 && count == 1)
        processId = (long) *reinterpret_cast<unsigned long*> (data);
    if (data != nullptr)
        XFree (data);
    return processId;
}

void collectViewable (Display* display, Window window, int depth, std::vector<WindowArea>& found)
{
    Window root, parent, *children = nullptr;
    unsigned int count = 0;

    // XQueryTree lists children bottom to top in stacking order, which is the order
    // viewableTopLevelWindows returns.
    if (! XQueryTree (display, window, &root, &parent, &children, &count))
        return;

    for (unsigned int i = 0; i < count; ++i)
    {
        XWindowAttributes attributes;
        // A window that is not viewable is skipped with its whole subtree, so a client window
        // under an unmapped frame is not listed.
        if (! XGetWindowAttributes (display, children[i], &attributes) || attributes.map_state != IsViewable)
            continue;

        WindowArea area;
        area.id = children[i];
        area.title = titleOf (display, children[i]);
        area.processId = processIdOf (display, children[i]);
        Window unused;
        // Converts the window's origin to root coordinates, giving its position on screen rather
        // than within a frame.
        XTranslateCoordinates (display, children[i], root, 0, 0, &area.x, &area.y, &unused);
        area.width = attributes.width;
        area.height = attributes.height;
        found.push_back (area);

        // Depth 2 from the root takes its children and their children; the recursive call gets
        // depth 1, which adds no further level.
        if (depth > 1)
            collectViewable (display, children[i], depth - 1, found);
    }

    if (children != nullptr)
        XFree (children);
}

void pause (int ms) { std::this_thread::sleep_for (std::chrono::milliseconds (ms)); }
}

std::vector<WindowArea> viewableTopLevelWindows()
{
    std::vector<WindowArea> found;
    withDisplay ([&] (Display* display) { collectViewable (display, DefaultRootWindow (display), 2, found); });
    return found;
}

std::optional<WindowArea> findViewableWindow (const std::string& title, long processId)
{
    // Returns the first match, the lowest in stacking order; with processId 0 any process matches,
    // and a window without _NET_WM_PID matches only then.
    for (auto& window : viewableTopLevelWindows())
        if (window.title == title && (processId == 0 || window.processId == processId))
            return window;
    return std::nullopt;
}

bool topLevelWindowIsViewable (const std::string& title, long processId)
{
    return findViewableWindow (title, processId).has_value();
}

bool movePointerTo (int screenX, int screenY)
{
    return withDisplay ([&] (Display* display)
    {
        // Screen -1 means the pointer's current screen.
        XTestFakeMotionEvent (display, -1, screenX, screenY, CurrentTime);
        XFlush (display);
    });
}

bool clickAt (int screenX, int screenY)
{
    return withDisplay ([&] (Display* display)
    {
        // The pointer rests on the target first, as a hand's does: a menu, say, highlights the item under
        // the pointer from a timer, and takes a click only on the highlighted item.
        XTestFakeMotionEvent (display, -1, screenX, screenY, CurrentTime);
        XFlush (display);
        pause (200);
        // Button 1 is the left button; the press and release are 100 ms apart.
        XTestFakeButtonEvent (display, 1, True, CurrentTime);
        XFlush (display);
        pause (100);
        XTestFakeButtonEvent (display, 1, False, CurrentTime);
        XFlush (display);
    });
}

bool sendLeftButton (unsigned long windowId, int x, int y, ButtonAction action)
{
    bool sent = false;
    withDisplay ([&] (Display* display)
    {
        const auto root = DefaultRootWindow (display);
        int rootX = 0, rootY = 0;
        Window unused;
        // A window that no longer exists fails the translation, and the call returns false without
        // sending.
        if (! XTranslateCoordinates (display, (Window) windowId, root, x, y, &rootX, &rootY, &unused))
            return;

        XEvent event {};
        auto& button = event.xbutton;
        button.type = action == ButtonAction::press ? ButtonPress : ButtonRelease;
        button.display = display;
        button.window = (Window) windowId;
        button.root = root;
        button.subwindow = None;
        button.time = CurrentTime;
        button.x = x;
        button.y = y;
        button.x_root = rootX;
        button.y_root = rootY;
        // Before a press no button is held; before its release the left one is.
        button.state = action == ButtonAction::press ? 0 : Button1Mask;   // the buttons held before it
        button.button = Button1;
        button.same_screen = True;
        // XSendEvent's result only says the event was converted and queued, not that the window
        // acted on it.
        sent = XSendEvent (display, (Window) windowId, False, NoEventMask, &event) != 0;
        XFlush (display);
    });
    return sent;
}

bool askWindowToClose (const std::string& title, long processId)
{
    const auto window = findViewableWindow (title, processId);
    if (! window.has_value())
        return false;

    // Reports true whenever the display opened, whether or not the window handles the message; a
    // window gone between lookup and send only raises an ignored error.
    return withDisplay ([&] (Display* display)
    {
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = (Window) window->id;
        event.xclient.message_type = XInternAtom (display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        // WM_DELETE_WINDOW in data.l[0] of a WM_PROTOCOLS message is what a window manager sends
        // when its close button is pressed.
        event.xclient.data.l[0] = (long) XInternAtom (display, "WM_DELETE_WINDOW", False);
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent (display, (Window) window->id, False, NoEventMask, &event);
        XFlush (display);
    });
}
}
