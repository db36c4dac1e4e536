// The steps a new session's process takes between fork and exec, shared
// by the launcher's child and by tonvik-run inside a terminal window. Only
// async-signal-safe calls: the parent may have other threads.
#pragma once

namespace tonvik {

// Opens the files (create or truncate) onto standard output and error, as
// "1>" and "2>" would; a null name leaves that stream alone. 0 or errno.
int RedirectStandardFiles(const char* stdoutFile, const char* stderrFile);

// Signal dispositions and the mask back to their defaults, so the program
// does not inherit what the GUI blocked or ignored.
void ResetSignals();

}  // namespace tonvik
