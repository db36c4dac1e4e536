/*
 * Cuts a growing file's tail to whole lines, walks its pieces from the newest back and parses a
 * number off a piece's front, keeping nothing between calls.
 */
#include "encoding/progress_tail.h"

#include "base/text_file.h"

namespace tonvik {

std::optional<std::string> ReadProgressTail(const std::string& path) {
  // One byte more than kept tells a file that is longer than the tail.
  auto text = ReadFileTail(path, kProgressTailBytes + 1);
  if (!text || text->size() <= kProgressTailBytes) return text;
  const std::size_t firstEnd = text->find_first_of("\r\n");
  // Without a separator in the tail no line start is known, so the result is empty text, not
  // nullopt.
  return firstEnd == std::string::npos ? std::string() : text->substr(firstEnd + 1);
}

void FromLastPiece(std::string_view text, const std::function<bool(std::string_view piece)>& take) {
  std::size_t end = text.size();
  while (true) {
    // At end 0, as after a leading separator, end - 1 would wrap and find that separator again,
    // forever.
    const std::size_t separator = end == 0 ? std::string_view::npos : text.find_last_of("\r\n", end - 1);
    const std::size_t start = separator == std::string_view::npos ? 0 : separator + 1;
    if (take(text.substr(start, end - start)) || separator == std::string_view::npos) return;
    end = separator;
  }
}

std::optional<int> LeadingNumber(std::string_view& text) {
  std::size_t at = 0;
  while (at < text.size() && text[at] == ' ') ++at;
  int value = 0;
  std::size_t digits = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
    // The limit also keeps value from overflowing.
    if (++digits > 3) return std::nullopt;
    value = value * 10 + (text[at++] - '0');
  }
  if (digits == 0) return std::nullopt;
  text.remove_prefix(at);
  return value;
}

}  // namespace tonvik
