// The launcher's wait for tonvik-run's first word about a windowed
// session: the program runs, or it could not be started and why. Silence
// (the terminal went without a word, or took too long) means the window
// never came up, and the launcher runs the program without one.
#pragma once

#include <chrono>
#include <optional>

#include "sessions/run_reports.h"

namespace tonvik {

// The first report, Ended aside (an end before any start is no word from
// a helper that ran), or nothing after `limit` or when the pipe closed
// without one. A report after the first stays in the reader.
std::optional<RunReport> AwaitFirstRunReport(RunReportReader& reader, std::chrono::milliseconds limit);

}  // namespace tonvik
