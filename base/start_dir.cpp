#include "base/start_dir.h"

#include <filesystem>

namespace tonvik {

std::string StartDirFrom(const std::string& currentDir) {
  if (!currentDir.empty() && currentDir.back() == '/') return currentDir;
  return currentDir + "/";
}

std::string CurrentStartDir() {
  std::error_code error;
  const auto current = std::filesystem::current_path(error);
  // A deleted current directory leaves nowhere sensible to keep files;
  // the root at least names a place that exists.
  return StartDirFrom(error ? std::string("/") : current.string());
}

}  // namespace tonvik
