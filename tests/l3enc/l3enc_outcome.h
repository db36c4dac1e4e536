// What the l3enc tests check after a run that has to fail: one line on
// standard error naming the file and the reason, no banner, and the files
// around it exactly as they were.
#pragma once

#include <map>
#include <string>

#include "outside/encoder_interface.h"

namespace tonvik::test {

// All that l3enc writes to standard error after a good encode.
inline const std::string kBannerEnd = std::string(kEncoderBanner) + "\n\n";

void expectOneLineFailure(const std::string& err, const std::string& reason);

// Every entry under dir (apart from l3enc's own reports) with its
// contents, or its kind when it is not a regular file.
std::map<std::string, std::string> snapshot(const std::string& dir);

}  // namespace tonvik::test
