// Readers of the outside programs' redirected output: the encoder's
// "stderr.tmp", the grabber's "LeechErr.tmp" and "LeechOut.tmp". Each
// line is cut to its first 255 characters, as these lines always were.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tonvik {

// The text's lines (see TextLineReader), each cut to 255 characters.
std::vector<std::string> ReportLines(std::string_view text);

// The lines of a file, or nothing when it cannot be opened or read.
std::optional<std::vector<std::string>> ReadReportFile(const std::string& path);

// The last and the second-to-last line; empty where the file has fewer.
struct LastTwoLines {
  std::string prev;
  std::string last;
};
LastTwoLines LastTwoOf(const std::vector<std::string>& lines);

// The encoder succeeded when the second-to-last line is exactly the banner.
bool EncoderSucceeded(const LastTwoLines& report);

// The grabber failed when either of the last two lines holds anything at
// all, a blank included.
bool LeechReportedError(const LastTwoLines& report);

}  // namespace tonvik
