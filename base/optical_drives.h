// The optical drives on this machine, as libcdio finds them: the first one
// is the start-up default, and the settings dialog offers them all. Plain
// C++, on the UI thread.
#pragma once

#include <string>
#include <vector>

namespace tonvik {

// Device paths of the optical drives present now (/dev/sr0, ...), each
// once, in libcdio's order; empty when there are none.
std::vector<std::string> ListOpticalDrives();

}  // namespace tonvik
