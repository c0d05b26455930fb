#pragma once
// Looks at, clicks on and closes the windows of other processes on the X display ($DISPLAY), as a user (or
// the window manager acting for one) would: pointer and key events go through the XTEST extension, so the
// program receives them exactly as real input; sendLeftButton's go to one window alone (XSendEvent). One
// thread at a time.
#include <optional>
#include <string>
#include <vector>

namespace tovra_test
{
struct WindowArea
{
    unsigned long id = 0;
    std::string title;
    long processId = 0;         // of the program that made it, as it says (_NET_WM_PID); 0 when it does not
    int x = 0, y = 0;           // top-left corner on the screen
    int width = 0, height = 0;
};

/** True when the X display ($DISPLAY) shows a top-level window titled `title` (mapped and viewable), of
    the process `processId` when that is not 0. Looks at the children of the root window and one level
    below (window-manager frames). A program that has just ended may still have windows on the display
    for a moment: a test that starts another names the one it means. */
bool topLevelWindowIsViewable (const std::string& title, long processId = 0);

/** The viewable top-level windows (children of the root window and one level below), bottom to top. */
std::vector<WindowArea> viewableTopLevelWindows();

/** The viewable top-level window titled `title` (of the process `processId` when that is not 0), if any. */
std::optional<WindowArea> findViewableWindow (const std::string& title, long processId = 0);

/** Moves the pointer to a point of the screen and clicks the left button there. */
bool clickAt (int screenX, int screenY);

/** Moves the pointer to a point of the screen. */
bool movePointerTo (int screenX, int screenY);

enum class ButtonAction { press, release };

/** Presses or releases the left button at the point (x, y) of the window `windowId` (of this or another
    process). Only that window receives the button event (XSendEvent), whatever other windows cover the
    point, and the display's pointer stays where it is: on a display shared with other tests, no click of
    ours lands on their windows, and none of theirs takes ours. */
bool sendLeftButton (unsigned long windowId, int x, int y, ButtonAction action);

/** Asks the window titled `title` (of the process `processId` when that is not 0) to close, as a window
    manager's close button does (WM_DELETE_WINDOW). */
bool askWindowToClose (const std::string& title, long processId = 0);
}
