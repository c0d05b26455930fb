#pragma once

#include <string>

namespace tovra_test
{
/** True when the X display ($DISPLAY) shows a top-level window titled `title` (mapped and viewable).
    Looks at the children of the root window and one level below (window-manager frames). */
bool topLevelWindowIsViewable (const std::string& title);
}
