/*
 * Filters text one UTF-8 sequence at a time and shortens it without splitting a character.
 */
#include "metadata/clean_text.h"

#include "base/utf8_text.h"

namespace tonvik {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

bool isControl(char32_t codePoint) {
  return codePoint < 0x20 || codePoint == 0x7F || (codePoint >= 0x80 && codePoint <= 0x9F);
}

}  // namespace

std::string CleanText(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    char32_t codePoint = 0;
    const std::size_t length = Utf8SequenceAt(text, at, codePoint);
    if (length == 0) {
      clean += kReplacement;
      // Only one byte is skipped, so a valid character right after a broken one survives.
      ++at;
      continue;
    }
    if (!isControl(codePoint)) clean.append(text.substr(at, length));
    at += length;
  }
  return clean;
}

std::string_view CutAtCharacter(std::string_view text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  // text[cut] is the first byte left out; a continuation byte there means the cut splits a
  // character. "aé" (61 C3 A9) with maxBytes 2 backs up to 1 and gives "a".
  std::size_t cut = maxBytes;
  while (cut > 0 && isContinuation(static_cast<unsigned char>(text[cut]))) --cut;
  return text.substr(0, cut);
}

}  // namespace tonvik
