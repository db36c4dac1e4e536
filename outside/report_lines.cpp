/*
 * Cuts captured output into shortened lines and judges a run by its final two. Both verdict
 * functions work on the pair that LastTwoLinesOf collects in one pass.
 */
#include "outside/report_lines.h"

#include "base/short_string.h"
#include "base/text_file.h"
#include "base/text_lines.h"
#include "outside/encoder_interface.h"

namespace tonvik {

std::vector<std::string> ReportLines(std::string_view text) {
  std::vector<std::string> lines;
  TextLineReader in(text);
  while (!in.atEnd()) {
    lines.push_back(CutShortString(in.nextLine()));
  }
  return lines;
}

LastTwoLines LastTwoLinesOf(std::string_view text) {
  LastTwoLines two;
  TextLineReader in(text);
  while (!in.atEnd()) {
    // Shifting before overwriting keeps the pair in order: lines a, b, c end as prev b, last c.
    two.prev = std::move(two.last);
    two.last = CutShortString(in.nextLine());
  }
  return two;
}

std::optional<LastTwoLines> ReadLastTwoLines(const std::string& path) {
  const auto text = ReadFileTail(path, kReportTailBytes);
  if (!text) return std::nullopt;
  return LastTwoLinesOf(*text);
}

bool EncoderSucceeded(const LastTwoLines& report) {
  // A banner sitting in last does not count.
  return report.prev == kEncoderBanner;
}

bool LeechReportedError(const LastTwoLines& report) {
  return !report.prev.empty() || !report.last.empty();
}

}  // namespace tonvik
