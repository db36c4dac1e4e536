// What an encoder job did to the files at its names, told apart from what
// others did there: each file is stamped when the job starts (device,
// inode, size, modification time) and looked at again when it ends. The
// encoding run erases an input only when it is still the very file its
// job read, and clears away after a failed job only what that job made.
// Plain file calls, any thread.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>

namespace tonvik {

struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};

  bool operator==(const FileStamp& other) const;
};

// Nothing when nothing can be stat()ed at the path.
std::optional<FileStamp> StampOf(const std::string& path);

// Why the file at `input` is not the one stamped when its job started, or
// nothing when it is, or when nothing is there any more (nothing to keep).
std::optional<std::string> ChangedSince(const std::string& input, const std::optional<FileStamp>& atStart);

// Removes the regular file at `path` unless it was there at the job's start
// and is untouched, or is held under a lock by a program still writing it
// (an encoder of another run's, which keeps its part locked).
void RemoveWhatTheJobMade(const std::string& path, const std::optional<FileStamp>& atStart);

}  // namespace tonvik
