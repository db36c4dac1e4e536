// Opens DRIVE, a CD drive (/dev/sr0) or a disc image (.cue with its .bin,
// .toc, .nrg), through libcdio, the same way for both: everything after this
// reads the disc through the CdIo_t handle only. Called once by main().
#pragma once

#include "tools/leech/handles.h"

#include <optional>
#include <string>

namespace leech {

struct DiscSource {
  CdioHandle cdio;
  std::string name;          // DRIVE as given on the command line
  std::string absolutePath;  // DRIVE made absolute before any change of directory
  bool isImage = false;
};

// On failure returns nothing and sets error to a line for standard error.
// Opening a .toc changes the current directory to the image's directory,
// because libcdio resolves the .toc's FILE names against it: callers make
// their own paths absolute first.
std::optional<DiscSource> openDiscSource(const std::string& drive, std::string& error);

}  // namespace leech
