// The session launcher as the tests that run real programs use it: bare
// program names are looked up beside the given program first, as the
// running Tonvik looks them up beside itself.
#pragma once

#include <chrono>
#include <string>

#include "sessions/session_launcher.h"

namespace tonvik::test {

// `stopGrace` is how long a stopped session has between SIGTERM and
// SIGKILL; the tests of stopping shorten it.
SessionLauncherOptions LauncherBeside(const std::string& program,
                                      std::chrono::milliseconds stopGrace = SessionLauncherOptions{}.stopGrace);

}  // namespace tonvik::test
