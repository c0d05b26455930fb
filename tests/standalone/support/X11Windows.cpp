#include "X11Windows.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tovra_test
{
namespace
{
bool viewableWithTitle (Display* display, Window window, const std::string& title, int depth)
{
    XWindowAttributes attributes;
    if (XGetWindowAttributes (display, window, &attributes) && attributes.map_state == IsViewable)
    {
        // The title may be stored as UTF8_STRING, which XFetchName does not read: compare the raw text.
        XTextProperty name;
        if (XGetWMName (display, window, &name) && name.value != nullptr)
        {
            const bool match = title == std::string (reinterpret_cast<const char*> (name.value), name.nitems);
            XFree (name.value);
            if (match)
                return true;
        }
    }

    if (depth == 0)
        return false;

    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    bool found = false;

    if (XQueryTree (display, window, &root, &parent, &children, &count))
    {
        for (unsigned int i = 0; i < count && ! found; ++i)
            found = viewableWithTitle (display, children[i], title, depth - 1);
        if (children != nullptr)
            XFree (children);
    }

    return found;
}

int ignoreErrors (Display*, XErrorEvent*) { return 0; }   // windows of other processes may vanish
}

bool topLevelWindowIsViewable (const std::string& title)
{
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return false;

    auto* previous = XSetErrorHandler (ignoreErrors);
    const bool found = viewableWithTitle (display, DefaultRootWindow (display), title, 2);
    XSync (display, False);
    XSetErrorHandler (previous);
    XCloseDisplay (display);
    return found;
}
}
