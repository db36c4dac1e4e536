// The steps a new session's process takes between fork and exec, shared
// by the launcher's child and by tonvik-run inside a terminal window. Only
// async-signal-safe calls: the parent may have other threads.
#pragma once

namespace tonvik {

// Puts the opened report files onto standard output and error; -1 leaves
// that stream alone. 0 or errno.
int OntoStandardStreams(int stdoutFd, int stderrFd);

// Signal dispositions and the mask back to their defaults, so the program
// does not inherit what the GUI blocked or ignored.
void ResetSignals();

}  // namespace tonvik
