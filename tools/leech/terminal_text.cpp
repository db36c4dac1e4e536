// U+FFFD rather than '?': a question mark is a character a title may hold
// ("Who?"), so a reader could not tell what the disc had from what leech
// took out; U+FFFD is what a UTF-8 reader shows for a byte it cannot use,
// and keeps the line well-formed UTF-8 for Tonvik.
#include "tools/leech/terminal_text.h"

#include "base/utf8_text.h"

namespace leech {
namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";

bool isControl(char32_t code) { return code < 0x20 || (code >= 0x7F && code <= 0x9F); }

}  // namespace

std::string terminalText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    char32_t code = 0;
    const size_t length = tonvik::Utf8SequenceAt(text, i, code);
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
