#include "proof/grab_proof_lines.h"

#include <charconv>
#include <string>
#include <vector>

#include "base/text_lines.h"

namespace tonvik {
namespace {

// Reads the line word by word, each word exactly as leech writes it.
class Words {
public:
  explicit Words(std::string_view line) : rest_(line) {}

  bool word(std::string_view expected) {
    if (!rest_.starts_with(expected)) return false;
    rest_.remove_prefix(expected.size());
    return space();
  }

  // Decimal digits only, no sign, no leading zeros but "0" itself.
  template <typename Number>
  bool number(Number& value) {
    const std::string_view token = next();
    if (token.empty() || (token.size() > 1 && token.front() == '0') || token.front() < '0' || token.front() > '9')
      return false;
    const auto [end, status] = std::from_chars(token.data(), token.data() + token.size(), value);
    return status == std::errc() && end == token.data() + token.size();
  }

  bool hex(std::uint32_t& value) { return hexToken(next(), value); }

  std::string_view next() {
    const std::size_t end = rest_.find(' ');
    const std::string_view token = rest_.substr(0, end);
    if (end == std::string_view::npos) {
      rest_ = {};
    } else {
      rest_.remove_prefix(end + 1);
      trailingSpace_ = rest_.empty();
    }
    return token;
  }

  bool done() const { return rest_.empty() && !trailingSpace_; }

  // Eight lower-case hex digits, as leech prints every checksum.
  static bool hexToken(std::string_view token, std::uint32_t& value) {
    if (token.size() != 8) return false;
    for (const char c : token)
      if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    const auto [end, status] = std::from_chars(token.data(), token.data() + 8, value, 16);
    return status == std::errc() && end == token.data() + 8;
  }

private:
  // One space between words and none at the end.
  bool space() {
    if (rest_.empty()) return true;
    if (rest_.front() != ' ') return false;
    rest_.remove_prefix(1);
    trailingSpace_ = rest_.empty();
    return true;
  }

  std::string_view rest_;
  bool trailingSpace_ = false;
};

std::optional<ParanoiaCounts> readParanoia(std::string_view rest) {
  ParanoiaCounts counts;
  Words words(rest);
  if (words.word("reads") && words.number(counts.reads) && words.word("verifies") && words.number(counts.verifies) &&
      words.word("jitter") && words.number(counts.jitter) && words.word("fixups") && words.number(counts.fixups) &&
      words.word("skips") && words.number(counts.skips) && words.done())
    return counts;
  return std::nullopt;
}

std::optional<TrackChecksums> readChecksums(std::string_view rest) {
  TrackChecksums sums;
  Words words(rest);
  if (!(words.word("arv1") && words.hex(sums.arV1) && words.word("arv2") && words.hex(sums.arV2) &&
        words.word("crc32") && words.hex(sums.crc32) && words.word("ctdb")))
    return std::nullopt;
  const std::string_view piece = words.next();
  const std::size_t slash = piece.find('/');
  if (slash == std::string_view::npos || !Words::hexToken(piece.substr(0, slash), sums.ctdbCrc)) return std::nullopt;
  Words length(piece.substr(slash + 1));
  if (!length.number(sums.ctdbBytes) || !length.done()) return std::nullopt;
  if (!words.word("frame450")) return std::nullopt;
  const std::string_view frame450 = words.next();
  if (frame450 != "-") {
    std::uint32_t value = 0;
    if (!Words::hexToken(frame450, value)) return std::nullopt;
    sums.frame450 = value;
  }
  if (!words.done()) return std::nullopt;
  return sums;
}

}  // namespace

std::optional<TrackProofLines> ReadTrackProofLines(std::string_view output, int track) {
  if (track < 1 || track > 99) return std::nullopt;
  const std::string prefix = "track " + std::to_string(track) + ": ";
  std::optional<std::string> paranoiaLine, checksumsLine;
  for (TextLineReader reader(output); !reader.atEnd();) {
    const std::string line = reader.nextLine();
    if (!line.starts_with(prefix)) continue;
    const std::string_view rest = std::string_view(line).substr(prefix.size());
    if (rest.starts_with("paranoia: "))
      paranoiaLine = std::string(rest.substr(10));
    else if (rest.starts_with("checksums: "))
      checksumsLine = std::string(rest.substr(11));
  }
  if (!paranoiaLine || !checksumsLine) return std::nullopt;
  const std::optional<ParanoiaCounts> paranoia = readParanoia(*paranoiaLine);
  const std::optional<TrackChecksums> sums = readChecksums(*checksumsLine);
  if (!paranoia || !sums) return std::nullopt;
  return TrackProofLines{track, *paranoia, *sums};
}

std::optional<std::map<int, std::uint32_t>> ReadOffsetSums(std::string_view output) {
  std::map<int, std::uint32_t> sums;
  for (TextLineReader reader(output); !reader.atEnd();) {
    const std::string line = reader.nextLine();
    // "%+d": a sign always, then the digits.
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos || space < 2 || (line[0] != '+' && line[0] != '-')) return std::nullopt;
    Words digits(std::string_view(line).substr(1, space - 1));
    int shift = 0;
    if (!digits.number(shift) || !digits.done()) return std::nullopt;
    if (line[0] == '-') shift = -shift;
    std::uint32_t sum = 0;
    if (shift < -kOffsetSearchReach || shift > kOffsetSearchReach || !Words::hexToken(std::string_view(line).substr(space + 1), sum) ||
        !sums.emplace(shift, sum).second)
      return std::nullopt;
  }
  if (sums.size() != 2 * kOffsetSearchReach + 1) return std::nullopt;
  return sums;
}

}  // namespace tonvik
