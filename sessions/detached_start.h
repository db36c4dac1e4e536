// Starts a program that Tonvik does not watch (the desktop's viewer for the
// grabber's manual): looked up along PATH, in a session of its own, with
// nothing inherited but the environment, and never reaped by us because
// it is not our child. UI thread.
#pragma once

#include <string>
#include <vector>

namespace tonvik {

// 0 once the program has been exec'd, else the errno of the lookup, the
// fork or the exec (ENOENT when it is not found).
int StartDetached(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace tonvik
