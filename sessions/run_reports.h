// What tonvik-run tells the launcher about a windowed session, through a
// pipe whose writing end passes through the terminal (xterm hands its -e
// program the descriptors it was given): whether the program started, or
// why not, and at the end how it ended. The terminal's own exit status
// says nothing about the program, so this is the only word that counts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "sessions/unique_fd.h"

namespace tonvik {

// The descriptor on which tonvik-run finds its end of the pipe.
constexpr int kRunReportFd = 3;

enum class RunReportKind : std::int32_t {
  Started = 1,       // value: the program's process id
  ExecFailed,        // value: errno of the exec
  StdoutFileFailed,  // value: errno or kNotRegularFile
  StderrFileFailed,  // value: errno or kNotRegularFile
  Ended,             // value: the program's wait status
};

struct RunReport {
  RunReportKind kind;
  std::int32_t value;
};

// One write, small enough to arrive whole. False when nobody reads the
// pipe any more.
bool SendRunReport(int fd, RunReport report);

// The launcher's end: reads without blocking whatever has arrived.
class RunReportReader {
public:
  explicit RunReportReader(UniqueFd fd) : fd_(std::move(fd)) {}

  int fd() const { return fd_.get(); }
  // The next report that has arrived, if any.
  std::optional<RunReport> next();
  // Every writer has closed its end and every report has been taken.
  bool closed() const { return closed_ && pending_.empty(); }

private:
  UniqueFd fd_;
  std::string pending_;
  bool closed_ = false;
};

}  // namespace tonvik
