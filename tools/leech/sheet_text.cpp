#include "tools/leech/sheet_text.h"

#include <optional>

#include "base/utf8_text.h"

namespace leech {
namespace {

// The Latin-1 bytes whose UTF-8 rendering utf8 is, or nothing when it holds
// a character above U+00FF (or is not UTF-8 at all).
std::optional<std::string> latin1Bytes(const std::string& utf8) {
  std::string bytes;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      bytes.push_back(static_cast<char>(c));
    } else if ((c == 0xC2 || c == 0xC3) && i + 1 < utf8.size() &&
               (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80) {
      bytes.push_back(static_cast<char>(((c & 0x03) << 6) | (utf8[++i] & 0x3F)));
    } else {
      return std::nullopt;
    }
  }
  return bytes;
}

// Well-formed UTF-8: shortest forms only, no surrogates, nothing above
// U+10FFFF.
bool isUtf8(const std::string& text) { return tonvik::IsValidUtf8(text); }

}  // namespace

std::string sheetText(const std::string& decodedAsLatin1) {
  const std::optional<std::string> bytes = latin1Bytes(decodedAsLatin1);
  if (bytes && isUtf8(*bytes)) return *bytes;
  return decodedAsLatin1;
}

}  // namespace leech
