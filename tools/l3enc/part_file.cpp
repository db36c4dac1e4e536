#include "tools/l3enc/part_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "tools/l3enc/failure.h"

namespace tonvik::l3enc {

namespace {

const char* const kPartSuffix = ".part";

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

int createExclusive(const std::string& path) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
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
  }
  const std::string part = output + kPartSuffix;
  if (::stat(part.c_str(), &st) == 0 && sameFile(st, input)) {
    throw Failure(printable(part) + ": is the input file itself; it would be overwritten");
  }
}

PartFile::PartFile(const std::string& output) : output_(output), partPath_(output + kPartSuffix) {
  fd_ = createExclusive(partPath_);
  if (fd_ < 0 && errno == EEXIST) {
    // Left behind by a run that was killed outright. It is not the input
    // (checkOutputPath saw to that), so it goes; a directory stays and fails.
    struct stat st {};
    if (::lstat(partPath_.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) ::unlink(partPath_.c_str());
    fd_ = createExclusive(partPath_);
  }
  if (fd_ < 0) throw Failure(systemError(partPath_, "cannot create the output", errno));
}

PartFile::~PartFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_) ::unlink(partPath_.c_str());
}

void PartFile::write(std::span<const unsigned char> bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      throw Failure(systemError(partPath_, "cannot write the output", errno));
    }
    bytes = bytes.subspan(static_cast<size_t>(n));
  }
}

void PartFile::writeAt(long long offset, std::span<const unsigned char> bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (n < 0) {
      if (errno == EINTR) continue;
      throw Failure(systemError(partPath_, "cannot write the output", errno));
    }
    bytes = bytes.subspan(static_cast<size_t>(n));
    offset += n;
  }
}

void PartFile::commit() {
  // Without the sync a crash soon after the rename can leave OUTPUT empty
  // on some file systems: the old file gone, the new one not yet written.
  if (::fsync(fd_) != 0) throw Failure(systemError(partPath_, "cannot write the output", errno));
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) throw Failure(systemError(partPath_, "cannot write the output", errno));
  if (std::rename(partPath_.c_str(), output_.c_str()) != 0) {
    throw Failure(systemError(output_, "cannot rename " + printable(partPath_) + " to it", errno));
  }
  committed_ = true;
}

}  // namespace tonvik::l3enc
