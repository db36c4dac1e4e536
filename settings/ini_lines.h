// The line rules of tonvik.ini: a reader that reads each line as a text,
// flag, word or number (past the end every line reads as empty), and a
// writer that ends each line with CR LF. The settings records use them in
// ReadFrom and WriteTo; both are pure and never touch the disk.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "base/text_lines.h"

namespace tonvik {

// Number line: blanks around it are ignored, then "$" and hex digits, or an
// optional single sign and decimal digits. Empty gives 0; anything else,
// including a value too large for 64 bits, gives no number.
std::optional<std::int64_t> ParseIniNumber(std::string_view line);

class IniLineReader : public TextLineReader {
public:
  using TextLineReader::TextLineReader;

  std::string textLine() { return nextLine(); }
  bool flagLine(char trueLetter);
  bool wordLine(std::string_view trueWord) { return nextLine() == trueWord; }
  // Only "0", "1" or "2" as the first character changes the encoder choice.
  std::uint8_t encoderLine(std::uint8_t current);

  // A value that does not fit the field is as bad as one with a stray
  // character: the field becomes 0 rather than a wrapped-around number.
  template <typename Field>
  Field numberLine() {
    const auto value = ParseIniNumber(nextLine());
    if (!value || *value < std::numeric_limits<Field>::min() ||
        *value > std::numeric_limits<Field>::max())
      return 0;
    return static_cast<Field>(*value);
  }
};

class IniLineWriter {
public:
  void textLine(std::string_view value);
  void numberLine(std::int64_t value) { textLine(std::to_string(value)); }

  const std::string& text() const { return text_; }
  // Number of the first line whose value holds a CR or LF (which would
  // shift every later line on reading), or 0 when all lines are storable.
  int firstUnstorableLine() const { return firstUnstorable_; }

private:
  std::string text_;
  int lines_ = 0;
  int firstUnstorable_ = 0;
};

}  // namespace tonvik
