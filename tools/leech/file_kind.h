// Names what a path is when it is not a regular file. libcdio opens the
// audio of an image with stdio and asks for its size: a named pipe would
// block that open for ever and a device has no size, so images are read
// from regular files only. Used by the cue and toc checks.
#pragma once

#include <filesystem>
#include <string>

namespace leech {

// "a named pipe (FIFO)", "a device", "a directory", "a socket", "missing"
// for a path that does not exist, or empty for a regular file.
std::string notARegularFile(const std::filesystem::path& path);

}  // namespace leech
