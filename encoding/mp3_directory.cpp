#include "encoding/mp3_directory.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

namespace tonvik {
namespace {

bool isDirectory(const std::string& path, int& error) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    error = errno;
    return false;
  }
  error = S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
  return error == 0;
}

}  // namespace

std::optional<std::string> MakeMp3Directory(const std::string& mp3Path) {
  const std::string dir = std::filesystem::path(mp3Path).parent_path().lexically_normal().string();
  if (dir.empty()) return std::nullopt;  // the encoder's working directory
  int error = 0;
  if (isDirectory(dir, error)) return std::nullopt;  // the common case: one look
  // Each component in turn, from the top: the ones there are left alone,
  // whoever owns them; only the missing ones are made.
  for (std::size_t slash = dir.find('/', 1);; slash = dir.find('/', slash + 1)) {
    const std::string part = dir.substr(0, slash);
    if (!part.empty() && !isDirectory(part, error)) {
      if (error != ENOENT) break;
      if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
        error = errno;
        break;
      }
      // Made now, or by someone else just now: either way it must be a
      // folder to go on.
      if (!isDirectory(part, error)) break;
    }
    if (slash == std::string::npos) return std::nullopt;
  }
  return "Cannot make the folder " + dir + " for " + mp3Path + ": " + std::strerror(error) + "!";
}

}  // namespace tonvik
