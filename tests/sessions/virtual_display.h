// A private X server (Xvfb) for one test, so a windowed session really
// opens its terminal window. While it lives, DISPLAY names it.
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

  // Xvfb runs and xterm is there to open windows on it.
  bool ready() const { return ready_; }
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
