#include "tests/launcher_beside.h"

#include <filesystem>

namespace tonvik::test {

SessionLauncherOptions LauncherBeside(const std::string& program) {
  SessionLauncherOptions options;
  options.exeDir = std::filesystem::path(program).parent_path().string() + "/";
  return options;
}

}  // namespace tonvik::test
