// The grabber's version and the title line that opens each listing (Tonvik
// skips the first line of toc, I and D output).
#pragma once

#include <string>

namespace leech {

std::string versionText();  // "leech 0.1.0 (libcdio 2.1.0, ...)"
std::string titleLine(const std::string& what, const std::string& drive);

}  // namespace leech
