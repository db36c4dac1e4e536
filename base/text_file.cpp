#include "base/text_file.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/unique_fd.h"

namespace tonvik {

// Only what is a regular file now is opened, without waiting; the check
// once it is open catches a swap in between.
UniqueFd OpenRegularFile(const std::string& path, struct stat& info) {
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return UniqueFd();
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!fd || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return UniqueFd();
  return fd;
}

std::optional<std::string> ReadFileAt(int fd, off_t offset, std::size_t maxBytes) {
  std::string text;
  char buffer[65536];
  while (text.size() < maxBytes) {
    const std::size_t want = std::min(sizeof buffer, maxBytes - text.size());
    const ssize_t got = ::pread(fd, buffer, want, offset + static_cast<off_t>(text.size()));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  return text;
}

std::optional<std::string> ReadFileHead(const std::string& path, std::size_t maxBytes) {
  struct stat info {};
  const UniqueFd file = OpenRegularFile(path, info);
  if (!file) return std::nullopt;
  return ReadFileAt(file.get(), 0, maxBytes);
}

std::optional<std::string> ReadFileTail(const std::string& path, std::size_t maxBytes) {
  struct stat info {};
  const UniqueFd file = OpenRegularFile(path, info);
  if (!file) return std::nullopt;
  const auto size = static_cast<std::size_t>(info.st_size);
  const std::size_t offset = size > maxBytes ? size - maxBytes : 0;
  return ReadFileAt(file.get(), static_cast<off_t>(offset), maxBytes);
}

bool FileOpensForReading(const std::string& path) {
  // Non-blocking, or a named pipe in the output directory would hang the
  // window until something writes to it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

}  // namespace tonvik
