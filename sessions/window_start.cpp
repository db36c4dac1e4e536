/*
 * Polls the report pipe until a report, the pipe's close or the deadline ends the wait.
 */
#include "sessions/window_start.h"

#include <poll.h>

namespace tonvik {

std::optional<RunReport> AwaitFirstRunReport(RunReportReader& reader, std::chrono::milliseconds limit) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + limit;
  for (;;) {
    if (const auto report = reader.next()) {
      if (report->kind != RunReportKind::Ended) return report;
      continue;
    }
    if (reader.closed()) return std::nullopt;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return std::nullopt;
    // The cast rounds down, so 1.6 ms left counts as 1; the extra millisecond keeps poll from
    // waking early.
    pollfd ready{reader.fd(), POLLIN, 0};
    ::poll(&ready, 1, static_cast<int>(left.count()) + 1);
  }
}

}  // namespace tonvik
