// A private X server (Xvfb) for a test that runs the real tonvik on a
// display of its own. Xvfb picks a free display number itself
// (-displayfd), so tests running side by side never race for one.
#pragma once

#include <string>
#include <sys/types.h>

namespace tonvik::test {

class XServer {
public:
  XServer();
  // Stops the server.
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  // Empty when Xvfb is missing or did not come up: the reason is in why().
  const std::string& display() const { return display_; }
  const std::string& why() const { return why_; }

private:
  pid_t pid_ = 0;
  std::string display_;
  std::string why_;
};

}  // namespace tonvik::test
