// U+FFFD rather than '?': a question mark is a character a title may hold
// ("Who?"), so a reader could not tell what the disc had from what leech
// took out; U+FFFD is what a UTF-8 reader shows for a byte it cannot use,
// and keeps the line well-formed UTF-8 for Tonvik.
#include "tools/leech/terminal_text.h"

namespace leech {
namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";

// The length of the well-formed UTF-8 sequence at text[i] and its code
// point (shortest forms only, no surrogates, nothing above U+10FFFF); 0
// when there is none.
size_t sequenceAt(const std::string& text, size_t i, unsigned& code) {
  const auto lead = static_cast<unsigned char>(text[i]);
  size_t length = 0;
  unsigned shortest = 0;
  if (lead < 0x80) {
    code = lead;
    return 1;
  }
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
  if (code < shortest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

bool isControl(unsigned code) { return code < 0x20 || (code >= 0x7F && code <= 0x9F); }

}  // namespace

std::string terminalText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    unsigned code = 0;
    const size_t length = sequenceAt(text, i, code);
    if (length == 0 || isControl(code)) {
      // A broken sequence loses one byte at a time, so that what follows
      // it is read afresh.
      out += kReplacement;
      i += length == 0 ? 1 : length;
      continue;
    }
    out.append(text, i, length);
    i += length;
  }
  return out;
}

}  // namespace leech
