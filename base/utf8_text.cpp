/*
 * Decodes UTF-8 one sequence at a time. A single decoder decides what is well formed, and both the
 * validity test and the repair step through the text by the length it returns. A 0 ends the test
 * at once but moves the repair on by one byte. The Latin-1 fallback converts only when the whole
 * text has failed the test.
 */
#include "base/utf8_text.h"

namespace tonvik {

std::size_t Utf8SequenceAt(std::string_view text, std::size_t at, char32_t& code) {
  // The caller must keep `at` below text.size(); this first byte is read unchecked.
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 0;
  char32_t shortest = 0;
  if (lead < 0x80) {
    code = lead;
    return 1;
  }
  // C0 and C1 could only start overlong forms of ASCII, so they fall through to the refusal.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, shortest = 0x80, code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, shortest = 0x800, code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, shortest = 0x10000, code = lead & 0x07;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[at + k]);
    if ((next & 0xC0) != 0x80) return 0;
    code = (code << 6) | (next & 0x3F);
  }
  // E0 80 80 arrives here with code 0, below 0x800, and is refused as overlong.
  if (code < shortest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

bool IsValidUtf8(std::string_view text) {
  char32_t code = 0;
  for (std::size_t at = 0, length = 0; at < text.size(); at += length)
    if ((length = Utf8SequenceAt(text, at, code)) == 0) return false;
  return true;
}

std::string WellFormedUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    char32_t code = 0;
    const std::size_t length = Utf8SequenceAt(text, at, code);
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      ++at;
      continue;
    }
    out.append(text.substr(at, length));
    at += length;
  }
  return out;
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
      // Byte E9 becomes C3 A9: the top two bits go into the lead byte, the low six into the
      // second.
      converted += static_cast<char>(0xC0 | (byte >> 6));
      converted += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return converted;
}

}  // namespace tonvik
