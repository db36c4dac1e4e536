#include "settings/file_saving.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "base/whole_file.h"

namespace tonvik {
namespace fs = std::filesystem;
namespace {

// As many links as the kernel itself follows before it gives up.
constexpr int kMaxLinkHops = 40;

std::string failure(const std::string& path, int error) {
  return "Cannot write " + path + ": " + std::strerror(error);
}

struct RealFile {
  std::string path;
  bool exists = false;
  struct stat info {};
};

// The file at the end of the chain of links: a relative link counts from
// the directory that holds it, and a dangling one names a file to create.
// Nothing, with errno set, when the chain cannot be followed.
std::optional<RealFile> followLinks(const std::string& path) {
  RealFile real{path};
  for (int hop = 0;; ++hop) {
    if (::lstat(real.path.c_str(), &real.info) != 0) {
      if (errno != ENOENT) return std::nullopt;
      real.exists = false;
      return real;
    }
    if (!S_ISLNK(real.info.st_mode)) {
      real.exists = true;
      return real;
    }
    if (hop == kMaxLinkHops) {
      errno = ELOOP;
      return std::nullopt;
    }
    std::error_code error;
    const fs::path target = fs::read_symlink(real.path, error);
    if (error) {
      errno = error.value();
      return std::nullopt;
    }
    real.path = target.is_absolute() ? target.string() : (fs::path(real.path).parent_path() / target).string();
  }
}


std::string uniqueSiblingName(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  return path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

// A file the user made private stays private after the rewrite, but
// Tonvik must read back what it saved: a file without the owner's read
// and write bits would be saved without a word and then be unreadable at
// every start, which opens the first-run dialog again and again.
mode_t keptMode(const struct stat& info) {
  return (info.st_mode & 07777) | S_IRUSR | S_IWUSR;
}

bool isPermissionError(int error) {
  return error == EACCES || error == EPERM;
}

struct Attempt {
  int error = 0;              // 0 on success
  bool noRoomBeside = false;  // the directory let us make or rename no file
};

// All or nothing: until the rename the old file is untouched.
Attempt writeBesideAndRename(const RealFile& real, const std::string& contents) {
  const std::string temp = uniqueSiblingName(real.path);
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return {errno, isPermissionError(errno)};

  if (real.exists) ::fchmod(fd, keptMode(real.info));

  bool ok = WriteAllBytes(fd, contents) && ::fsync(fd) == 0;
  int error = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  bool noRoomBeside = false;
  if (ok && ::rename(temp.c_str(), real.path.c_str()) != 0) {
    ok = false;
    error = errno;
    // A sticky directory lets us make our own file but not replace
    // another user's.
    noRoomBeside = isPermissionError(error);
  }
  if (ok) return {};
  ::unlink(temp.c_str());
  return {error, noRoomBeside};
}

// Second best, for a file the user may write in a directory where no
// temporary file can go: a failure halfway can leave the file damaged.
int writeInPlace(const RealFile& real, const std::string& contents) {
  const int fd = ::open(real.path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return errno;
  struct stat info {};
  bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  int error = ok ? 0 : EINVAL;
  if (ok) {
    // Only the file's owner may change its mode; for anyone else the file
    // stays as it is, which a later read then reports.
    if ((info.st_mode & (S_IRUSR | S_IWUSR)) != (S_IRUSR | S_IWUSR)) ::fchmod(fd, keptMode(info));
    ok = WriteAllBytes(fd, contents) && ::ftruncate(fd, static_cast<off_t>(contents.size())) == 0 && ::fsync(fd) == 0;
    if (!ok) error = errno;
  }
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  return ok ? 0 : error;
}

}  // namespace

std::optional<std::string> SaveFile(const std::string& path, const std::string& contents) {
  const auto real = followLinks(path);
  if (!real) return failure(path, errno);
  // A named pipe or a device would block the window or take the text
  // somewhere else, and a rename would replace it with a plain file.
  if (real->exists && !S_ISREG(real->info.st_mode))
    return "Cannot write " + path + ": it is not a regular file";

  const Attempt beside = writeBesideAndRename(*real, contents);
  if (beside.error == 0) return std::nullopt;
  if (!beside.noRoomBeside || !real->exists) return failure(path, beside.error);
  if (const int error = writeInPlace(*real, contents)) return failure(path, error);
  return std::nullopt;
}

}  // namespace tonvik
