/*
 * Cuts long text back to a UTF-8 character boundary.
 */
#include "base/short_string.h"

namespace tonvik {

std::string CutShortString(std::string text) {
  if (text.size() <= kShortStringLength) return text;
  // A two-byte character at offsets 254 and 255 moves the cut to 254.
  std::size_t end = kShortStringLength;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
  return text;
}

}  // namespace tonvik
