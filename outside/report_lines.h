// Readers of the outside programs' redirected output: the encoder's
// "stderr.tmp", the grabber's "LeechErr.tmp" and "LeechOut.tmp". Each
// line is cut to its first 255 characters, as these lines always were.
// Only regular files are read, without waiting and never unboundedly.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tonvik {

// How much of a report's end is read: the last two lines of any real
// report lie well inside it.
inline constexpr std::size_t kReportTailBytes = std::size_t{1} << 20;

// The text's lines (see TextLineReader), each cut to 255 characters.
std::vector<std::string> ReportLines(std::string_view text);

// The last and the second-to-last line; empty where the text has fewer.
struct LastTwoLines {
  std::string prev;
  std::string last;
};
// Of the text's lines (as ReportLines splits and cuts them), holding no
// others.
LastTwoLines LastTwoLinesOf(std::string_view text);

// The last two lines of a report file, from its last kReportTailBytes;
// nothing when it cannot be read or is not a regular file. A line that
// began before those bytes reads as its part within them.
std::optional<LastTwoLines> ReadLastTwoLines(const std::string& path);

// The encoder succeeded when the second-to-last line is exactly the banner.
bool EncoderSucceeded(const LastTwoLines& report);

// The grabber failed when either of the last two lines holds anything at
// all, a blank included.
bool LeechReportedError(const LastTwoLines& report);

}  // namespace tonvik
