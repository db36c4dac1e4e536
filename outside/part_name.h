// Where the encoder and the grabber write OUTPUT until it is complete:
// OUTPUT.part in the same directory, or, when that name would be longer
// than the file system allows, a shortened one that still names OUTPUT
// alone. The encoding run uses it too, to clear away the part of a job
// that was killed before it could remove its own.
#pragma once

#include <string>

namespace tonvik {

// The same OUTPUT always gets the same part name, so that a second run
// finds the part of a first one, live or left behind.
std::string partPathFor(const std::string& output);

}  // namespace tonvik
