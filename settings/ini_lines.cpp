/*
 * Converts between the settings file's lines and values. Reader and writer hold no field names,
 * only a place in the text, so both must go through the fields in the same order.
 */
#include "settings/ini_lines.h"

namespace tonvik {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// One bad character rejects the whole text, and so does having no digits, as in a lone "$" or "-".
std::optional<std::int64_t> digitsValue(std::string_view digits, int base) {
  if (digits.empty()) return std::nullopt;
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  std::int64_t value = 0;
  for (char c : digits) {
    const int digit = base == 16 ? hexDigit(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
    if (digit < 0) return std::nullopt;
    // Tested before multiplying, since signed overflow is undefined. In base 10,
    // 922337203685477580 may still take a 7, giving the maximum, but not an 8.
    if (value > (kMax - digit) / base) return std::nullopt;
    value = value * base + digit;
  }
  return value;
}

}  // namespace

std::optional<std::int64_t> ParseIniNumber(std::string_view line) {
  while (!line.empty() && isBlank(line.front())) line.remove_prefix(1);
  while (!line.empty() && isBlank(line.back())) line.remove_suffix(1);
  if (line.empty()) return 0;
  if (line.front() == '$') return digitsValue(line.substr(1), 16);
  bool negative = false;
  if (line.front() == '-' || line.front() == '+') {
    negative = line.front() == '-';
    line.remove_prefix(1);
  }
  const auto value = digitsValue(line, 10);
  if (!value) return std::nullopt;
  // The magnitude is at most the 64-bit maximum, so negating it cannot overflow.
  return negative ? -*value : *value;
}

bool IniLineReader::flagLine(char trueLetter) {
  const std::string line = nextLine();
  return !line.empty() && line.front() == trueLetter;
}

// The rest of the line is ignored: "2x" selects 2, while " 2" keeps the current choice.
std::uint8_t IniLineReader::encoderLine(std::uint8_t current) {
  const std::string line = nextLine();
  if (!line.empty() && line.front() >= '0' && line.front() <= '2')
    return static_cast<std::uint8_t>(line.front() - '0');
  return current;
}

void IniLineWriter::textLine(std::string_view value) {
  ++lines_;
  // Only the first bad line is remembered; its text is still appended, so the caller must check
  // before saving.
  if (firstUnstorable_ == 0 && value.find_first_of("\r\n") != std::string_view::npos)
    firstUnstorable_ = lines_;
  text_ += value;
  text_ += "\r\n";
}

}  // namespace tonvik
