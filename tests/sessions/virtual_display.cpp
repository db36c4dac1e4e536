#include "tests/sessions/virtual_display.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "sessions/program_lookup.h"
#include "tests/wait_until.h"

extern char** environ;

namespace tonvik::test {
namespace {

namespace fs = std::filesystem;

// A display number nobody holds: no lock file and no socket.
std::string unusedNumber() {
  for (int n = 200 + ::getpid() % 700;; ++n) {
    const std::string number = std::to_string(n);
    if (!fs::exists("/tmp/.X" + number + "-lock") && !fs::exists("/tmp/.X11-unix/X" + number)) return number;
  }
}

}  // namespace

std::string UnusedDisplayName() {
  return ":" + unusedNumber();
}

VirtualDisplay::VirtualDisplay() {
  const auto xvfb = FindProgram("Xvfb", {}, "/usr/bin:/bin");
  if (xvfb.error != 0) return;
  const std::string number = unusedNumber();
  const std::string display = ":" + number;
  std::vector<std::string> args = {"Xvfb", display, "-nolisten", "tcp", "-screen", "0", "640x480x24"};
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  if (posix_spawn(&pid_, xvfb.path.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = 0;
  posix_spawn_file_actions_destroy(&actions);
  if (pid_ && WaitUntil([&] { return fs::exists("/tmp/.X11-unix/X" + number); })) {
    const char* old = std::getenv("DISPLAY");
    oldDisplay_ = old ? std::optional<std::string>(old) : std::nullopt;
    ::setenv("DISPLAY", display.c_str(), 1);
    ready_ = true;
  }
}

VirtualDisplay::~VirtualDisplay() {
  if (oldDisplay_)
    ::setenv("DISPLAY", oldDisplay_->c_str(), 1);
  else
    ::unsetenv("DISPLAY");
  if (pid_) {
    ::kill(pid_, SIGCONT);
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
}

void VirtualDisplay::hang() {
  if (pid_) ::kill(pid_, SIGSTOP);
}

}  // namespace tonvik::test
