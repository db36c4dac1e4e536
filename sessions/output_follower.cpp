// The follower looks the path up at every call rather than holding one
// open file, since the next job of the slot may rename a new file into
// place. Only regular files are opened, and without waiting
// (OpenRegularFile), so a FIFO put there cannot hold the window up.
#include "sessions/output_follower.h"

#include <sys/stat.h>

#include <algorithm>
#include <utility>

#include "base/text_file.h"

namespace tonvik {
namespace {

constexpr std::size_t kKeptForCheck = 256;

}  // namespace

OutputFollower::OutputFollower(std::string path) : path_(std::move(path)) {}

bool OutputFollower::openCurrent() {
  struct stat st {};
  if (::stat(path_.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    fd_.reset();
    return false;
  }
  if (fd_ && st.st_dev == dev_ && st.st_ino == ino_) return true;

  struct stat opened {};
  UniqueFd fd = OpenRegularFile(path_, opened);
  if (!fd) {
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
  return ReadFileAt(fd_.get(), from, lastRead_.size()) == lastRead_;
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
  // No more than the file held at the look; what the job writes meanwhile,
  // and what a failed read missed, comes at the next call.
  const auto held = static_cast<std::size_t>(st.st_size - offset_);
  std::string out = ReadFileAt(fd_.get(), offset_, std::min(maxBytes, held)).value_or(std::string());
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
