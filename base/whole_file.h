// Writing a file all or nothing: every byte through short writes and
// interruptions, and a file replaced by one written beside it, synced and
// renamed over it, so a reader sees the old file or the whole new one and a
// crash never leaves one cut short. No state, any thread.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace tonvik {

// False, with errno set, when a write failed.
bool WriteAllBytes(int fd, std::string_view bytes);

// `path` lies in `directory` (ending in "/"), which must exist. The new
// file gets `mode`; the directory is synced so the rename is on the disk
// once this returns. 0, or the errno.
int ReplaceFileWhole(const std::string& directory, const std::string& path, std::string_view bytes, mode_t mode);

}  // namespace tonvik
