/*
 * Chooses the terminal program and builds the argument list that runs the helper in it. The list
 * nests three commands: the terminal with its own options, the helper after -e, and the program
 * with its arguments after --. Nothing is started here, and each argument stays a string of its
 * own, so spaces in paths need no quoting.
 */
#include "sessions/terminal_window.h"

#include <filesystem>

#include "sessions/program_lookup.h"
#include "sessions/run_reports.h"

namespace tonvik {

std::optional<std::string> FindTerminal(const std::string& searchPath, const char* display) {
  if (!display || !*display) return std::nullopt;
  if (const auto xterm = FindProgram("xterm", {}, searchPath); xterm.error == 0) return xterm.path;
  const auto alternative = FindProgram("x-terminal-emulator", {}, searchPath);
  if (alternative.error != 0) return std::nullopt;
  // The link's final target decides, by file name alone. If canonical fails, the name is empty and
  // matches none.
  std::error_code error;
  const std::string real = std::filesystem::canonical(alternative.path, error).filename().string();
  for (const char* known : {"xterm", "uxterm", "lxterm", "koi8rxterm"})
    if (real == known) return alternative.path;
  return std::nullopt;
}

std::vector<std::string> TerminalCommandLine(const std::string& terminal, const WindowRequest& window,
                                             const HelperRequest& helper) {
  // +hold: a user's resources must not keep a finished session's window open.
  std::vector<std::string> line = {terminal, "+hold", "-T", window.title, "-n", window.title};
  if (window.fullScreen) line.push_back("-fullscreen");
  if (window.background) line.push_back("-iconic");
  // -e closes the terminal's options: xterm takes what follows as the command.
  line.insert(line.end(), {"-e", helper.helper, "--status-fd", std::to_string(kRunReportFd), "--grace",
                           std::to_string(helper.stopGrace.count())});
  if (helper.idlePriority) line.push_back("--idle");
  if (!helper.stdoutFile.empty()) line.insert(line.end(), {"--stdout", helper.stdoutFile});
  if (!helper.stdoutCopyFile.empty()) line.insert(line.end(), {"--stdout-copy", helper.stdoutCopyFile});
  if (!helper.stderrFile.empty()) line.insert(line.end(), {"--stderr", helper.stderrFile});
  // After --, a program argument such as --idle is no longer read as the helper's.
  line.insert(line.end(), {"--", helper.program});
  line.insert(line.end(), helper.args.begin(), helper.args.end());
  return line;
}

}  // namespace tonvik
