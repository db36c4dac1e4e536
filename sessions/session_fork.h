// Forks and execs one session's process (the program, or the terminal
// window around tonvik-run) in a new session and process group, and tells
// whether the exec worked. The launcher calls it on its own long-lived
// thread: the kernel's "end me when my parent dies" follows that thread.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace tonvik {

struct SessionForkRequest {
  std::string file;               // what to exec
  std::vector<std::string> argv;  // argv[0] first
  int stdoutFd = -1;              // report files; -1: /dev/null
  int stderrFd = -1;
  int runReportFd = -1;           // passed on as kRunReportFd (tonvik-run's pipe)
  bool idlePriority = false;
};

struct SessionForked {
  pid_t pid = 0;
  int error = 0;  // errno of the fork or the exec; then pid is 0
};

SessionForked ForkSession(const SessionForkRequest& request);

}  // namespace tonvik
