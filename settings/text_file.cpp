#include "settings/text_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tonvik {
namespace {

std::string failure(const std::string& path, int error) {
  return "Cannot write " + path + ": " + std::strerror(error);
}

bool writeAll(int fd, const std::string& contents) {
  const char* data = contents.data();
  std::size_t left = contents.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  return true;
}

std::string uniqueSiblingName(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  return path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

class OpenFile {
public:
  explicit OpenFile(int fd) : fd_(fd) {}
  ~OpenFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  int fd() const { return fd_; }

private:
  int fd_;
};

// Opening a device can act on it (a drive may close its tray) and opening
// a named pipe waits for a writer, so only what is a regular file now is
// opened at all, without waiting; the check once it is open catches a
// swap in between.
int openRegularFile(const std::string& path, struct stat& info) {
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return -1;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Up to maxBytes from offset on; a file that grows meanwhile still stops
// at the limit.
std::optional<std::string> readFrom(int fd, off_t offset, std::size_t maxBytes) {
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

}  // namespace

std::optional<std::string> ReadFileHead(const std::string& path, std::size_t maxBytes) {
  struct stat info {};
  const OpenFile file(openRegularFile(path, info));
  if (file.fd() < 0) return std::nullopt;
  return readFrom(file.fd(), 0, maxBytes);
}

std::optional<std::string> ReadFileTail(const std::string& path, std::size_t maxBytes) {
  struct stat info {};
  const OpenFile file(openRegularFile(path, info));
  if (file.fd() < 0) return std::nullopt;
  const auto size = static_cast<std::size_t>(info.st_size);
  const std::size_t offset = size > maxBytes ? size - maxBytes : 0;
  return readFrom(file.fd(), static_cast<off_t>(offset), maxBytes);
}

bool FileOpensForReading(const std::string& path) {
  // Non-blocking, or a named pipe in the output directory would hang the
  // window until something writes to it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string contents;
  char buffer[8192];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (got == 0) break;
    contents.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return contents;
}

std::optional<std::string> WriteFileAtomically(const std::string& path, const std::string& contents) {
  const std::string temp = uniqueSiblingName(path);
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return failure(path, errno);

  // A file the user made private stays private after the rewrite.
  struct stat old {};
  if (::stat(path.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);

  bool ok = writeAll(fd, contents) && ::fsync(fd) == 0;
  int error = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return failure(path, error);
  }
  return std::nullopt;
}

}  // namespace tonvik
