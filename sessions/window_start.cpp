#include "sessions/window_start.h"

#include <poll.h>

namespace tonvik {
namespace {

using Clock = std::chrono::steady_clock;

HelperWord wordOf(const RunReport& report) {
  switch (report.kind) {
    case RunReportKind::Started:
      return {HelperWord::Kind::Started, report.value, false};
    case RunReportKind::ExecFailed:
      return {HelperWord::Kind::ExecFailed, report.value, false};
    case RunReportKind::StdoutFileFailed:
      return {HelperWord::Kind::ReportFileFailed, report.value, true};
    case RunReportKind::StderrFileFailed:
      return {HelperWord::Kind::ReportFileFailed, report.value, false};
    case RunReportKind::Ended:
      break;
  }
  return {};
}

}  // namespace

HelperWord AwaitHelperWord(RunReportReader& reader, std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  for (;;) {
    if (const auto report = reader.next()) {
      const HelperWord word = wordOf(*report);
      if (word.kind != HelperWord::Kind::Silent) return word;
      continue;  // an end before any start: not a word from a helper that ran
    }
    if (reader.closed()) return {};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return {};
    pollfd ready{reader.fd(), POLLIN, 0};
    ::poll(&ready, 1, static_cast<int>(left.count()) + 1);
  }
}

}  // namespace tonvik
