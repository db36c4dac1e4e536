#include "tests/x_server.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "sessions/program_lookup.h"
#include "tests/spawn.h"

namespace tonvik::test {
namespace {

// A loaded machine may take long to start a server, but a server that
// cannot start at all must end in a skip, not a hang.
constexpr auto kStartLimit = std::chrono::seconds(60);

// The display number Xvfb writes once it accepts clients, or nothing.
std::string readDisplayNumber(int fd) {
  std::string number;
  const auto until = std::chrono::steady_clock::now() + kStartLimit;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) return {};
    pollfd ready{fd, POLLIN, 0};
    const int polled = ::poll(&ready, 1, static_cast<int>(left.count()));
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) return {};
    char c;
    const ssize_t n = ::read(fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return {};  // Xvfb ended without a display
    if (c == '\n') return number;
    number += c;
  }
}

}  // namespace

XServer::XServer(const std::string& screen) {
  const auto xvfb = FindProgram("Xvfb", {}, "/usr/bin:/bin");
  if (xvfb.error != 0) {
    why_ = "Xvfb is not installed";
    return;
  }
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) {
    why_ = "no pipe for Xvfb's display number";
    return;
  }
  // -noreset: a test that looks for a window connects and goes again, and
  // without it the server resets each time its last client goes, refusing
  // whoever connects meanwhile (tonvik starting, in the test without a
  // session bus, whose tonvik keeps no other client on it).
  // Only the writing end, as descriptor 3, goes to Xvfb.
  pid_ = Spawn()
             .dup(ends[1], 3)
             .open(1, "/dev/null", O_WRONLY)
             .open(2, "/dev/null", O_WRONLY)
             .start(xvfb.path, {"Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-noreset", "-screen", "0", screen});
  ::close(ends[1]);
  if (pid_) {
    const std::string number = readDisplayNumber(ends[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  ::close(ends[0]);
  if (display_.empty()) why_ = "Xvfb did not start a display";
}

XServer::~XServer() {
  if (!pid_) return;
  ::kill(pid_, SIGCONT);  // after hang()
  ::kill(pid_, SIGTERM);
  ::waitpid(pid_, nullptr, 0);
}

void XServer::hang() {
  if (pid_) ::kill(pid_, SIGSTOP);
}

}  // namespace tonvik::test
