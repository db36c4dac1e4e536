// The launcher's wait for tonvik-run's first word about a windowed
// session: the program runs, or it could not be started and why. Silence
// (the terminal went without a word, or took too long) means the window
// never came up, and the launcher runs the program without one.
#pragma once

#include <chrono>

#include "sessions/run_reports.h"

namespace tonvik {

struct HelperWord {
  enum class Kind { Started, ExecFailed, ReportFileFailed, Silent };
  Kind kind = Kind::Silent;
  int value = 0;            // Started: the program's pid; else errno or kNotRegularFile
  bool stdoutFile = false;  // ReportFileFailed: standard output's file, else standard error's
};

// Waits at most `limit`; a report after the first stays in the reader.
HelperWord AwaitHelperWord(RunReportReader& reader, std::chrono::milliseconds limit);

}  // namespace tonvik
