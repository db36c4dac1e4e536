// The window of a windowed session: a terminal emulator that shows the
// program's console output, with tonvik-run inside it doing the
// redirections. Only terminals that stay in the foreground until their
// program ends will do: one that hands its window to a server and exits
// at once would make every job look finished the moment it started.
#pragma once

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

// The terminal's whole argument list, program first. `program` is the
// resolved file of the command; the command's own arguments follow it.
std::vector<std::string> TerminalCommandLine(const std::string& terminal, const WindowRequest& window,
                                             const std::string& helper, const std::string& program,
                                             const std::vector<std::string>& args,
                                             const std::string& stdoutFile, const std::string& stderrFile);

}  // namespace tonvik
