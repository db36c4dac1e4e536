// "Leech Help": the grabber's manual opened in the desktop's viewer
// (xdg-open), started detached so the dialog never waits for it.
#pragma once

#include <string>

namespace tonvik {

// 0 when the viewer has started, else an errno for the dialog's message:
// ENOENT when the manual is not there (the viewer would only fail later,
// where nobody sees it) or when there is no xdg-open.
int StartLeechManualViewer(const std::string& manualPath);

}  // namespace tonvik
