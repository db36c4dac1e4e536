// What tonvik-run does inside a session's terminal window: it opens the
// report files, runs the program as its own child in a process group that
// holds the terminal (so console input and Ctrl-C reach the program), ends
// that group when the terminal goes or a stop is asked (SIGTERM, SIGKILL
// after the grace), and tells the launcher how it all went.
#pragma once

#include <chrono>

namespace tonvik {

struct WindowedProgram {
  int reportFd = -1;                     // the launcher's run-report pipe
  std::chrono::milliseconds grace{2000};
  const char* stdoutFile = nullptr;      // null: not redirected
  const char* stderrFile = nullptr;
  // Standard output copied here while the terminal shows it; ignored with
  // stdoutFile, and left out when it cannot be opened.
  const char* stdoutCopyFile = nullptr;
  bool idlePriority = false;             // SCHED_IDLE for the program
  char** argv = nullptr;                 // the program's file first, null-terminated
};

// Returns once the program has ended (or never started): tonvik-run's exit code.
int RunProgramInWindow(const WindowedProgram& run);

}  // namespace tonvik
