/*
 * Eats the unread view from the front, one line and its ending per call, so no position is kept
 * elsewhere.
 */
#include "base/text_lines.h"

namespace tonvik {

std::string TextLineReader::nextLine() {
  const auto end = rest_.find_first_of("\r\n");
  std::string line(rest_.substr(0, end));
  if (end == std::string_view::npos) {
    rest_ = {};
    return line;
  }
  // In "a\r\nb" the CR and LF go together; taken singly, the LF would yield an extra empty line.
  const bool crlf = rest_[end] == '\r' && end + 1 < rest_.size() && rest_[end + 1] == '\n';
  rest_.remove_prefix(end + (crlf ? 2 : 1));
  return line;
}

}  // namespace tonvik
