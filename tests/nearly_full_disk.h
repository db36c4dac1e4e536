// A nearly full disk for the tests of what a full disk does: a small tmpfs
// mounted over a directory in a mount namespace of the calling process
// (a forked child of the test), with a filler file leaving just so many
// bytes free. Root in a container may lack the right to mount; a user
// namespace of its own then gives it, where that is allowed.
#pragma once

#include <string>

namespace tonvik::test {

// Empty when `dir` (ending in "/") is now a tmpfs of `tmpfsBytes` with
// exactly `room` bytes free, the rest held by `dir + filler`; else why it
// could not be mounted, for the test to skip with. A tmpfs that mounted
// but holds other than `room` free throws: that is the test's own fault.
// Runs in the child only: the mount never shows outside it.
std::string MountNearlyFullTmpfs(const std::string& dir, long tmpfsBytes, long room, const std::string& filler);

}  // namespace tonvik::test
