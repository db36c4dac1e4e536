#include "encoding/job_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "base/unique_fd.h"

namespace tonvik {
namespace {

FileStamp stampFrom(const struct stat& st) { return FileStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim}; }

}  // namespace

bool FileStamp::operator==(const FileStamp& other) const {
  return device == other.device && inode == other.inode && size == other.size &&
         modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

std::optional<FileStamp> StampOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return stampFrom(st);
}

std::optional<std::string> ChangedSince(const std::string& input, const std::optional<FileStamp>& atStart) {
  const std::optional<FileStamp> now = StampOf(input);
  if (!now) return std::nullopt;
  if (!atStart) return "it was not there when its job started";
  if (now->device != atStart->device || now->inode != atStart->inode)
    return "another file took its name while it was encoded";
  if (now->size != atStart->size) return "it grew or shrank while it was encoded";
  if (!(*now == *atStart)) return "it was written to while it was encoded";
  return std::nullopt;
}

void RemoveWhatTheJobMade(const std::string& path, const std::optional<FileStamp>& atStart) {
  // O_NOFOLLOW and O_NONBLOCK: a link planted at the name, or a named pipe,
  // is never followed or waited on; it is not ours to remove anyway.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) return;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  if (atStart && stampFrom(st) == *atStart) return;
  // A program that writes its part keeps it locked while it lives.
  if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return;
  // Only if the name still holds the file looked at.
  const std::optional<FileStamp> now = StampOf(path);
  if (now && now->device == st.st_dev && now->inode == st.st_ino) ::unlink(path.c_str());
}

}  // namespace tonvik
