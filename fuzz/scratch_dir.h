// A directory of the fuzz process's own under TMPDIR, made on first use and
// removed at exit, where a target writes each input as the file its reader
// opens. One per process, so parallel fuzz jobs never share a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tonvik::fuzz {

// The directory, with a trailing "/".
const std::string& ScratchDir();

// Replaces the file at path with exactly these bytes; aborts when it cannot,
// since every later finding would then be about a missing file.
void WriteScratchFile(const std::string& path, const std::uint8_t* data, std::size_t size);

// The input's bytes split at NUL bytes, as a program's argv would hold them.
std::vector<std::string> SplitAtNul(const std::uint8_t* data, std::size_t size);

}  // namespace tonvik::fuzz
