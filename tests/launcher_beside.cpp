/*
 * Builds launcher options whose exeDir is the given program's directory: /opt/x/tool gives
 * /opt/x/, with the closing slash.
 */
#include "tests/launcher_beside.h"

#include <filesystem>

namespace tonvik::test {

SessionLauncherOptions LauncherBeside(const std::string& program, std::chrono::milliseconds stopGrace) {
  SessionLauncherOptions options;
  options.exeDir = std::filesystem::path(program).parent_path().string() + "/";
  options.stopGrace = stopGrace;
  return options;
}

}  // namespace tonvik::test
