// Where l3enc writes OUTPUT until it is complete: OUTPUT.part in the same
// directory, or, when that name would be longer than the file system
// allows, a shortened one that still names OUTPUT alone.
#pragma once

#include <string>

namespace tonvik::l3enc {

// The same OUTPUT always gets the same part name, so that a second run
// finds the part of a first one, live or left behind.
std::string partPathFor(const std::string& output);

}  // namespace tonvik::l3enc
