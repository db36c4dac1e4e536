/*
 * Checks bytes as strict UTF-8 and, if any part fails, re-encodes the whole input from Latin-1.
 * One bad byte therefore makes even the well-formed sequences around it come out as separate
 * characters.
 */
#include "metadata/utf8_text.h"

namespace tonvik {

bool IsValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length;
    char32_t code;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if (lead >= 0xc2 && lead <= 0xdf) {
      length = 2, code = lead & 0x1f;
    } else if (lead >= 0xe0 && lead <= 0xef) {
      length = 3, code = lead & 0x0f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
      length = 4, code = lead & 0x07;
    } else {
      return false;
    }
    // Tested before the loop below, so a sequence cut off at the end is rejected rather than read
    // past the view.
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xc0) != 0x80) return false;
      code = (code << 6) | (next & 0x3f);
    }
    // Overlong forms, surrogates and code points past Unicode's end.
    if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10ffff)) ||
        (code >= 0xd800 && code <= 0xdfff))
      return false;
    i += length;
  }
  return true;
}

std::string Utf8FromUtf8OrLatin1(std::string_view text) {
  if (IsValidUtf8(text)) return std::string(text);
  std::string converted;
  converted.reserve(text.size() * 2);
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      converted += c;
    } else {
      // The top two bits go into the lead byte and the low six into the second: 0xE9 gives 0xC3
      // 0xA9.
      converted += char(0xc0 | (byte >> 6));
      converted += char(0x80 | (byte & 0x3f));
    }
  }
  return converted;
}

}  // namespace tonvik
