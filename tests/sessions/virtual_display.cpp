/*
 * Points DISPLAY at the private server while the object lives and puts the earlier value back
 * afterwards; without a server both steps leave the environment alone.
 */
#include "tests/sessions/virtual_display.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace tonvik::test {

std::string UnusedDisplayName() {
  // No lock file and no socket: nobody holds the number.
  namespace fs = std::filesystem;
  // Starting from the pid keeps parallel tests apart: pid 1234 begins at 734.
  for (int n = 200 + ::getpid() % 700;; ++n) {
    const std::string number = std::to_string(n);
    if (!fs::exists("/tmp/.X" + number + "-lock") && !fs::exists("/tmp/.X11-unix/X" + number)) return ":" + number;
  }
}

VirtualDisplay::VirtualDisplay() {
  if (!ready()) return;
  const char* old = std::getenv("DISPLAY");
  // Copied before setenv, which may invalidate getenv's pointer.
  oldDisplay_ = old ? std::optional<std::string>(old) : std::nullopt;
  ::setenv("DISPLAY", server_.display().c_str(), 1);
}

VirtualDisplay::~VirtualDisplay() {
  if (!ready()) return;
  if (oldDisplay_)
    ::setenv("DISPLAY", oldDisplay_->c_str(), 1);
  else
    ::unsetenv("DISPLAY");
}

}  // namespace tonvik::test
