#include "sessions/terminal_window.h"

#include <filesystem>

#include "sessions/program_lookup.h"

namespace tonvik {

std::optional<std::string> FindTerminal(const std::string& searchPath, const char* display) {
  if (!display || !*display) return std::nullopt;
  if (const auto xterm = FindProgram("xterm", {}, searchPath); xterm.error == 0) return xterm.path;
  const auto alternative = FindProgram("x-terminal-emulator", {}, searchPath);
  if (alternative.error != 0) return std::nullopt;
  std::error_code error;
  const std::string real = std::filesystem::canonical(alternative.path, error).filename().string();
  for (const char* known : {"xterm", "uxterm", "lxterm", "koi8rxterm"})
    if (real == known) return alternative.path;
  return std::nullopt;
}

std::vector<std::string> TerminalCommandLine(const std::string& terminal, const WindowRequest& window,
                                             const std::string& helper, const std::string& program,
                                             const std::vector<std::string>& args,
                                             const std::string& stdoutFile, const std::string& stderrFile) {
  std::vector<std::string> line = {terminal, "-T", window.title, "-n", window.title};
  if (window.fullScreen) line.push_back("-fullscreen");
  if (window.background) line.push_back("-iconic");
  line.insert(line.end(), {"-e", helper});
  if (!stdoutFile.empty()) line.insert(line.end(), {"--stdout", stdoutFile});
  if (!stderrFile.empty()) line.insert(line.end(), {"--stderr", stderrFile});
  line.insert(line.end(), {"--", program});
  line.insert(line.end(), args.begin(), args.end());
  return line;
}

}  // namespace tonvik
