// The session launcher as the tests that run real programs use it: bare
// program names are looked up beside the given program first, as the
// running Tonvik looks them up beside itself.
#pragma once

#include <string>

#include "sessions/session_launcher.h"

namespace tonvik::test {

SessionLauncherOptions LauncherBeside(const std::string& program);

}  // namespace tonvik::test
