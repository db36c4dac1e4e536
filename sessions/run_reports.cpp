/*
 * Carries RunReport structs through a pipe as raw bytes, so both ends must agree on their layout;
 * the reader gathers bytes until a whole report is there.
 */
#include "sessions/run_reports.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace tonvik {

bool SendRunReport(int fd, RunReport report) {
  ssize_t written;
  do {
    written = ::write(fd, &report, sizeof report);
  } while (written < 0 && errno == EINTR);
  return written == static_cast<ssize_t>(sizeof report);
}

std::optional<RunReport> RunReportReader::next() {
  while (!closed_ && pending_.size() < sizeof(RunReport)) {
    // Room for 64 reports; those beyond the first stay in pending_, and later calls return them
    // without reading.
    char buffer[64 * sizeof(RunReport)];
    const ssize_t got = ::read(fd_.get(), buffer, sizeof buffer);
    if (got > 0) {
      pending_.append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
      closed_ = true;
    } else if (errno == EAGAIN) {
      break;
    }
  }
  if (pending_.size() < sizeof(RunReport)) {
    if (closed_) pending_.clear();  // a torn report from a writer that died
    return std::nullopt;
  }
  RunReport report;
  std::memcpy(&report, pending_.data(), sizeof report);
  pending_.erase(0, sizeof report);
  return report;
}

}  // namespace tonvik
