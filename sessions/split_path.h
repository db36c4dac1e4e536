// Splits a path into directory, name and extension, as the encoder's
// command line and titles need them. Only "/" separates: a backslash is an
// ordinary file-name character on Linux.
#pragma once

#include <string>

namespace tonvik {

struct SplitPathResult {
  std::string dir;        // up to and including the last "/", or empty
  std::string name;       // the file part up to its first dot
  std::string extension;  // after that dot, further dots included
};

SplitPathResult SplitPath(const std::string& path);

}  // namespace tonvik
