// Bounded reads of the small files Tonvik reads back: its settings, the
// outside programs' redirected output, the desktop's user-dirs file. Only a
// regular file is ever read, opened without waiting, and never more of it
// than the caller's limit, so a named pipe or a device in a file's place
// cannot hang the window and a runaway file cannot fill memory.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace tonvik {

// Enough for any settings or configuration file many times over.
inline constexpr std::size_t kSmallFileReadLimit = std::size_t{1} << 20;

// The file's first maxBytes bytes (all of a shorter file), or nothing when
// it is not a regular file or cannot be opened or read.
std::optional<std::string> ReadFileHead(const std::string& path, std::size_t maxBytes);

// The file's last maxBytes bytes (all of a shorter file), under the same
// rules as ReadFileHead.
std::optional<std::string> ReadFileTail(const std::string& path, std::size_t maxBytes);

// Whether the file can be opened for reading: the test of "it exists"
// that Tonvik has always made.
bool FileOpensForReading(const std::string& path);

}  // namespace tonvik
