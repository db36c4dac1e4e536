// The window of a windowed session: a terminal emulator that shows the
// program's console output, with tonvik-run inside it running the program
// and reporting back how it went. Only xterm-like terminals will do: they
// run their -e program as their own child and pass it our descriptors.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace tonvik {

struct WindowRequest {
  std::string title;
  bool fullScreen = false;
  bool background = false;  // start iconified, without taking the focus
};

// xterm on PATH, or x-terminal-emulator when it resolves to an xterm-like
// terminal; nothing when there is no display or no such terminal.
std::optional<std::string> FindTerminal(const std::string& searchPath, const char* display);

// What tonvik-run is asked to do inside the window.
struct HelperRequest {
  std::string helper;                         // tonvik-run's path
  std::chrono::milliseconds stopGrace{2000};  // SIGTERM, then SIGKILL after this
  std::string program;                        // the resolved file of the command
  std::vector<std::string> args;              // the command's own arguments
  std::string stdoutFile;                     // empty: not redirected
  std::string stderrFile;
  // SCHED_IDLE for the program and what it starts, not for the window.
  bool idlePriority = false;
  std::string stdoutCopyFile{};  // empty: no copy; ignored with stdoutFile
};

// The terminal's whole argument list, program first.
std::vector<std::string> TerminalCommandLine(const std::string& terminal, const WindowRequest& window,
                                             const HelperRequest& helper);

}  // namespace tonvik
