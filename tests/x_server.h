// A private X server (Xvfb) for a test that needs a display of its own.
// Xvfb picks a free display number itself (-displayfd) and says it once it
// takes connections, so tests running side by side never race for one.
#pragma once

#include <string>
#include <sys/types.h>

namespace tonvik::test {

class XServer {
public:
  // `screen` is Xvfb's WIDTHxHEIGHTxDEPTH.
  explicit XServer(const std::string& screen = "1280x1024x24");
  // Stops the server.
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  // Empty when Xvfb is missing or did not come up: the reason is in why().
  const std::string& display() const { return display_; }
  const std::string& why() const { return why_; }
  // The server's process, a child of the test's own; 0 when none started.
  pid_t pid() const { return pid_; }
  // Stops the server (SIGSTOP): clients connect, and then wait forever.
  void hang();

private:
  pid_t pid_ = 0;
  std::string display_;
  std::string why_;
};

}  // namespace tonvik::test
