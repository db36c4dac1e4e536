// Closes a program's top-level window as a window manager's close button
// does (WM_DELETE_WINDOW), on a display without a window manager, so the
// program quits through its own close handling rather than a signal.
#pragma once

#include <string>

namespace tonvik::test {

// True when a mapped top-level window whose title starts with the prefix
// was found and asked to close.
bool CloseWindowTitled(const std::string& display, const std::string& titlePrefix);

}  // namespace tonvik::test
