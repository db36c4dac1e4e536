// A private X server (Xvfb) for one test, so a session asked for with a
// window starts where a desktop could show one. While it lives, DISPLAY
// names it.
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

namespace tonvik::test {

class VirtualDisplay {
public:
  VirtualDisplay();
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // Xvfb runs and takes connections.
  bool ready() const { return ready_; }
  // The server's process: a child of the test's own.
  pid_t serverPid() const { return pid_; }
  // Stops the server (SIGSTOP): clients connect, and then wait forever.
  void hang();

private:
  pid_t pid_ = 0;
  std::optional<std::string> oldDisplay_;
  bool ready_ = false;
};

// A display name with no server behind it.
std::string UnusedDisplayName();

}  // namespace tonvik::test
