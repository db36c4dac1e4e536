#include "metadata/cache_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/text_file.h"
#include "base/whole_file.h"
#include "base/unique_fd.h"

namespace tonvik {
namespace {

// Every missing directory down to `directory`, each made 0700 as the XDG
// rule asks; existing ones stay as they are. 0, or the errno.
int makeDirectories(const std::string& directory) {
  for (std::size_t slash = directory.find('/', 1); slash != std::string::npos; slash = directory.find('/', slash + 1)) {
    const std::string part = directory.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) == 0 || errno == EEXIST) continue;
    return errno;
  }
  struct stat info {};
  if (::stat(directory.c_str(), &info) != 0) return errno;
  return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
}

}  // namespace

int ReplaceCacheFile(const std::string& directory, const std::string& name, std::string_view bytes) {
  if (const int error = makeDirectories(directory)) return error;
  return ReplaceFileWhole(directory, directory + name, bytes, 0600);
}

CacheFileRead ReadCacheFile(const std::string& path, std::size_t maxBytes, const std::string& what) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return {};
    return {std::nullopt, "Cannot read the " + what + " " + path + ": " + std::strerror(errno)};
  }
  const UniqueFd file = OpenRegularFile(path, info);
  if (!file) return {std::nullopt, "The " + what + " " + path + " is not a regular file"};
  if (static_cast<std::size_t>(info.st_size) > maxBytes)
    return {std::nullopt, "The " + what + " " + path + " is too large to be one"};
  // One byte over the limit tells a file that grew since the stat.
  auto text = ReadFileAt(file.get(), 0, maxBytes + 1);
  if (!text) return {std::nullopt, "Cannot read the " + what + " " + path + ": " + std::strerror(errno)};
  if (text->size() > maxBytes) return {std::nullopt, "The " + what + " " + path + " is too large to be one"};
  return {std::move(text), ""};
}

}  // namespace tonvik
