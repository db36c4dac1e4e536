// A private X server (Xvfb) for one test, so a session asked for with a
// window starts where a desktop could show one. While it lives, DISPLAY
// names it.
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

#include "tests/x_server.h"

namespace tonvik::test {

class VirtualDisplay {
public:
  VirtualDisplay();
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // Xvfb runs and takes connections.
  bool ready() const { return !server_.display().empty(); }
  // The server's process: a child of the test's own.
  pid_t serverPid() const { return server_.pid(); }
  // Stops the server (SIGSTOP): clients connect, and then wait forever.
  void hang() { server_.hang(); }

private:
  XServer server_{"640x480x24"};
  std::optional<std::string> oldDisplay_;
};

// A display name with no server behind it.
std::string UnusedDisplayName();

}  // namespace tonvik::test
