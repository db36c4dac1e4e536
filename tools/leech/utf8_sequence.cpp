/*
 * Decodes UTF-8 strictly, and cleans whole strings with that decoder by copying each sequence it
 * accepts and replacing each byte it refuses.
 */
#include "tools/leech/utf8_sequence.h"

namespace leech {

// i must be below text.size(). On a return of 0, code may hold a partial value.
size_t utf8SequenceAt(const std::string& text, size_t i, unsigned& code) {
  const auto lead = static_cast<unsigned char>(text[i]);
  size_t length = 0;
  unsigned shortest = 0;
  if (lead < 0x80) {
    code = lead;
    return 1;
  }
  // C0 and C1 could only begin overlong forms, and F5 upwards would pass U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, shortest = 0x80, code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, shortest = 0x800, code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, shortest = 0x10000, code = lead & 0x07;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) return 0;
    code = (code << 6) | (next & 0x3F);
  }
  // E0 80 80 decodes to 0, below its shortest 0x800, so it is refused here.
  if (code < shortest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

std::string wellFormedUtf8(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    unsigned code = 0;
    const size_t length = utf8SequenceAt(text, i, code);
    if (length == 0) {
      // One byte at a time, so that what follows a broken sequence is read
      // afresh, as terminalText() does.
      out += "\xEF\xBF\xBD";
      // E2 82 41 thus gives two U+FFFD, then "A".
      ++i;
      continue;
    }
    out.append(text, i, length);
    i += length;
  }
  return out;
}

}  // namespace leech
