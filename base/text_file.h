// Bounded reads of the small files Tonvik reads back: its settings, the
// outside programs' redirected output, the desktop's user-dirs file. Only a
// regular file is ever read, opened without waiting, and never more of it
// than the caller's limit, so a named pipe or a device in a file's place
// cannot hang the window and a runaway file cannot fill memory.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>

#include "base/unique_fd.h"

namespace tonvik {

// Enough for any settings or configuration file many times over.
inline constexpr std::size_t kSmallFileReadLimit = std::size_t{1} << 20;

// The file's first maxBytes bytes (all of a shorter file), or nothing when
// it is not a regular file or cannot be opened or read.
std::optional<std::string> ReadFileHead(const std::string& path, std::size_t maxBytes);

// The file's last maxBytes bytes (all of a shorter file), under the same
// rules as ReadFileHead.
std::optional<std::string> ReadFileTail(const std::string& path, std::size_t maxBytes);

// The file opened for reading when it is a regular file, both before the
// open and after it, with `info` its stat; an empty UniqueFd otherwise.
// Opening a device can act on it (a drive may close its tray) and opening
// a named pipe waits for a writer, so nothing else is opened at all.
UniqueFd OpenRegularFile(const std::string& path, struct stat& info);

// Up to maxBytes of the open file from offset on, fewer at its end;
// nothing on a read error. A file that grows meanwhile still stops at the
// limit.
std::optional<std::string> ReadFileAt(int fd, off_t offset, std::size_t maxBytes);

// Whether the file can be opened for reading: the test of "it exists"
// that Tonvik has always made.
bool FileOpensForReading(const std::string& path);

}  // namespace tonvik
