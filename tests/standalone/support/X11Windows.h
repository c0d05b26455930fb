#pragma once
// Looks at, clicks on and closes the windows of other processes on the X display ($DISPLAY), as a user (or
// the window manager acting for one) would: pointer and key events go through the XTEST extension, so the
// program receives them exactly as real input. One thread at a time.
#include <optional>
#include <string>
#include <vector>

namespace tovra_test
{
struct WindowArea
{
    unsigned long id = 0;
    std::string title;
    int x = 0, y = 0;           // top-left corner on the screen
    int width = 0, height = 0;
};

/** True when the X display ($DISPLAY) shows a top-level window titled `title` (mapped and viewable).
    Looks at the children of the root window and one level below (window-manager frames). */
bool topLevelWindowIsViewable (const std::string& title);

/** The viewable top-level windows (children of the root window and one level below), bottom to top. */
std::vector<WindowArea> viewableTopLevelWindows();

/** The viewable top-level window titled `title`, if any. */
std::optional<WindowArea> findViewableWindow (const std::string& title);

/** Moves the pointer to a point of the screen and clicks the left button there. */
bool clickAt (int screenX, int screenY);

/** Moves the pointer to a point of the screen. */
bool movePointerTo (int screenX, int screenY);

/** Asks the window titled `title` to close, as a window manager's close button does (WM_DELETE_WINDOW). */
bool askWindowToClose (const std::string& title);
}
