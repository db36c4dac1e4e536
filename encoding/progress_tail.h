// The end of a progress file that another program is still writing, for
// the readers of the encoder's and the grabber's progress: only its last
// few KiB are read, and only from a regular file (see ReadFileTail), so a
// huge file or a FIFO in its place costs the UI thread nothing.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tonvik {

inline constexpr std::size_t kProgressTailBytes = 4096;

// The file's last kProgressTailBytes, from the first whole line on when
// the file is longer: a cut line's end ("2%" of " 42%") would read as
// another value. Nothing when the file cannot be read.
std::optional<std::string> ReadProgressTail(const std::string& path);

// The pieces of text between '\r' and '\n', last first, until `take`
// returns true; the last piece may still be being written.
void FromLastPiece(std::string_view text, const std::function<bool(std::string_view piece)>& take);

// The number that starts `text` (after blanks), `text` then moved past it;
// nothing, and `text` left alone, when no digit comes first or the number
// has more than three digits.
std::optional<int> LeadingNumber(std::string_view& text);

}  // namespace tonvik
