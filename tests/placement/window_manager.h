// A private X server (Xvfb, 1280x1024) with a real window manager (openbox)
// on it, so a test sees windows framed and placed as on a desktop. The
// window manager is ready once it has announced itself on the root window.
#pragma once

#include <string>
#include <sys/types.h>

#include "tests/x_server.h"

namespace tonvik::test {

class WindowManagedDisplay {
public:
  WindowManagedDisplay();
  // Stops the window manager, then the server.
  ~WindowManagedDisplay();
  WindowManagedDisplay(const WindowManagedDisplay&) = delete;
  WindowManagedDisplay& operator=(const WindowManagedDisplay&) = delete;

  // Empty when Xvfb or openbox is missing or did not come up: why() says.
  const std::string& display() const { return display_; }
  const std::string& why() const { return why_; }

private:
  XServer server_;
  pid_t managerPid_ = 0;
  std::string display_;
  std::string why_;
};

}  // namespace tonvik::test
