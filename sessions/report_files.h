// Opens the report files a session's output goes to (stderr.tmp,
// LeechOut.tmp, LeechErr.tmp) before the program starts, so a file that
// cannot be written is reported by its name, and a FIFO in its place can
// never hold up the launcher: only a regular file will do.
#pragma once

#include "base/unique_fd.h"

namespace tonvik {

// The "error" of a report file that is a FIFO, device or socket.
constexpr int kNotRegularFile = -1;

struct ReportFile {
  UniqueFd fd;    // close-on-exec; the child puts it on its stream
  int error = 0;  // errno, or kNotRegularFile
};

// Creates or truncates the file, as "1>" and "2>" would.
ReportFile OpenReportFile(const char* path);

}  // namespace tonvik
