// The follower looks the path up at every call rather than holding one
// open file, since the next job of the slot may rename a new file into
// place. Only regular files are opened, and with O_NONBLOCK, so a FIFO put
// there between the look and the open cannot hold the window up.
#include "sessions/output_follower.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace tonvik {
namespace {

constexpr std::size_t kKeptForCheck = 256;

// pread until `size` bytes or the end of the file; what was had on an error.
std::string readAt(int fd, off_t offset, std::size_t size) {
  std::string out(size, '\0');
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = ::pread(fd, out.data() + got, size - got, offset + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  out.resize(got);
  return out;
}

}  // namespace

OutputFollower::OutputFollower(std::string path) : path_(std::move(path)) {}

bool OutputFollower::openCurrent() {
  struct stat st {};
  if (::stat(path_.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    fd_.reset();
    return false;
  }
  if (fd_ && st.st_dev == dev_ && st.st_ino == ino_) return true;

  UniqueFd fd(::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat opened {};
  if (!fd || ::fstat(fd.get(), &opened) != 0 || !S_ISREG(opened.st_mode)) {
    fd_.reset();
    return false;
  }
  if (fd_ || followed_) {
    // Either the file held so far or one seen earlier and since gone.
    if (opened.st_dev != dev_ || opened.st_ino != ino_ || offset_ > 0) restarted_ = true;
  }
  if (restarted_ || !followed_) {
    offset_ = 0;
    lastRead_.clear();
  }
  fd_ = std::move(fd);
  followed_ = true;
  dev_ = opened.st_dev;
  ino_ = opened.st_ino;
  return true;
}

bool OutputFollower::stillSameText() {
  if (lastRead_.empty()) return true;
  const off_t from = offset_ - static_cast<off_t>(lastRead_.size());
  return readAt(fd_.get(), from, lastRead_.size()) == lastRead_;
}

std::string OutputFollower::readNew(std::size_t maxBytes) {
  restarted_ = false;
  if (!openCurrent()) return {};
  struct stat st {};
  if (::fstat(fd_.get(), &st) != 0) return {};
  if (st.st_size < offset_ || !stillSameText()) {
    restarted_ = true;
    offset_ = 0;
    lastRead_.clear();
  }
  // No more than the file holds now: zeroing a buffer of maxBytes at each
  // read cost the UI thread more than the read, at every job's start.
  const auto held = static_cast<std::size_t>(st.st_size - offset_);
  std::string out = readAt(fd_.get(), offset_, std::min(maxBytes, held));
  offset_ += static_cast<off_t>(out.size());
  if (out.size() >= kKeptForCheck) {
    lastRead_.assign(out, out.size() - kKeptForCheck, kKeptForCheck);
  } else {
    lastRead_ += out;
    if (lastRead_.size() > kKeptForCheck) lastRead_.erase(0, lastRead_.size() - kKeptForCheck);
  }
  return out;
}

}  // namespace tonvik
