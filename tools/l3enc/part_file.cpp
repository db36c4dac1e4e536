#include "tools/l3enc/part_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "outside/part_name.h"
#include "tools/l3enc/failure.h"
#include "tools/l3enc/stop_signals.h"

namespace tonvik::l3enc {

namespace {

// Each round either makes a part of our own or clears a stale one away, so
// only a part that keeps being made and removed by others exhausts them.
constexpr int kClaimRounds = 16;

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::string baseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void checkOutputPath(const std::string& output, const struct stat& input) {
  struct stat st {};
  if (!output.empty() && output.back() == '/') {
    throw Failure(printable(output) + ": names a directory, not an output file");
  }
  if (::stat(output.c_str(), &st) == 0) {
    if (sameFile(st, input)) throw Failure(printable(output) + ": is the input file itself");
    if (S_ISDIR(st.st_mode)) throw Failure(printable(output) + ": is a directory");
    if (!S_ISREG(st.st_mode)) {
      throw Failure(printable(output) + ": not a regular file but " + kindOfFile(st.st_mode) +
                    "; l3enc leaves it as it is");
    }
  }
  const std::string part = partPathFor(output);
  if (::stat(part.c_str(), &st) == 0 && sameFile(st, input)) {
    throw Failure(printable(part) + ": is the input file itself; it would be overwritten");
  }
}

PartFile::PartFile(const std::string& output) : output_(output), partPath_(partPathFor(output)) {
  for (int round = 0; round < kClaimRounds; ++round) {
    throwIfStopped();
    UniqueFd created(::open(partPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (created.get() >= 0) {
      if (claim(created)) return;
      continue;
    }
    if (errno != EEXIST) fail("cannot create the output", errno);
    clearAwayStalePart();
  }
  throw Failure(printable(output_) + ": cannot create the output: its part file " +
                printable(baseName(partPath_)) + " keeps changing under l3enc");
}

// Between its creation and the lock, another run may have taken the new
// part for a stale one and removed it; then it is no longer ours.
bool PartFile::claim(UniqueFd& created) {
  while (::flock(created.get(), LOCK_EX) != 0) {
    if (errno == EINTR) {
      if (stopSignal() && pathIsStill(created.get())) ::unlink(partPath_.c_str());
      throwIfStopped();
      continue;
    }
    // A file system without locks: as far as anyone can tell, it is ours.
    break;
  }
  if (!pathIsStill(created.get())) return false;
  fd_ = std::move(created);
  return true;
}

// Removes a part file that no live run holds (one left by a run that was
// killed outright, or something else by that name that is not ours to
// keep); returns so that the caller tries to create its own again.
void PartFile::clearAwayStalePart() {
  const std::string name = printable(baseName(partPath_));
  struct stat st {};
  if (::lstat(partPath_.c_str(), &st) != 0) {
    if (errno == ENOENT) return;
    fail("cannot create the output", errno);
  }
  if (S_ISDIR(st.st_mode)) {
    throw Failure(printable(output_) + ": cannot create the output: a directory " + name + " is in its way");
  }
  // l3enc makes only regular parts: a link, a pipe or a device by that name
  // is nobody's live part. The link goes, not what it points to.
  if (!S_ISREG(st.st_mode)) {
    ::unlink(partPath_.c_str());
    return;
  }
  UniqueFd existing(::open(partPath_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (existing.get() < 0) {
    if (errno == ENOENT || errno == ELOOP) return;  // changed since: look again
    // Unreadable, so there is no telling whether a run is writing it.
    throw Failure(systemError(output_, "cannot create the output: its part file " + name + " is in the way", errno));
  }
  if (::flock(existing.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    throw Failure(printable(output_) + ": another l3enc is writing it just now; nothing written");
  }
  // Held under the lock, so no other run can be clearing it at the same time.
  if (pathIsStill(existing.get())) ::unlink(partPath_.c_str());
}

bool PartFile::pathIsStill(int fd) const {
  struct stat atPath {}, open {};
  return ::fstat(fd, &open) == 0 && ::lstat(partPath_.c_str(), &atPath) == 0 && sameFile(atPath, open);
}

void PartFile::fail(const std::string& what, int errnum) const {
  throw Failure(systemError(output_, what, errnum));
}

PartFile::~PartFile() {
  // Removed while still locked, so that no other run sees it unheld.
  if (!committed_ && fd_.get() >= 0 && pathIsStill(fd_.get())) ::unlink(partPath_.c_str());
}

void PartFile::write(std::span<const unsigned char> bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_.get(), bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) {
        throwIfStopped();
        continue;
      }
      fail("cannot write the output", errno);
    }
    bytes = bytes.subspan(static_cast<size_t>(n));
  }
}

void PartFile::writeAt(long long offset, std::span<const unsigned char> bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::pwrite(fd_.get(), bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (n < 0) {
      if (errno == EINTR) {
        throwIfStopped();
        continue;
      }
      fail("cannot write the output", errno);
    }
    bytes = bytes.subspan(static_cast<size_t>(n));
    offset += n;
  }
}

void PartFile::commit() {
  // Without the sync a crash soon after the rename can leave OUTPUT empty
  // on some file systems: the old file gone, the new one not yet written.
  if (::fsync(fd_.get()) != 0) fail("cannot write the output", errno);
  if (!pathIsStill(fd_.get())) {
    throw Failure(printable(output_) + ": cannot finish the output: its part file was removed by someone else");
  }
  // Renamed while still locked, so that no other run takes it for stale in
  // between; the data is on disk, so closing it afterwards loses nothing.
  if (std::rename(partPath_.c_str(), output_.c_str()) != 0) fail("cannot put the finished file in place", errno);
  committed_ = true;
  fd_.reset();
}

}  // namespace tonvik::l3enc
