// Forks and execs one session's program in a new session and process
// group, and tells whether the exec worked. The launcher calls it on its own long-lived
// thread: the kernel's "end me when my parent dies" follows that thread.
#pragma once

#include <string>
#include <vector>

#include "sessions/child_exec.h"

namespace tonvik {

struct SessionForkRequest {
  std::string file;               // what to exec
  std::vector<std::string> argv;  // argv[0] first
  int stdoutFd = -1;              // report files; -1: /dev/null
  int stderrFd = -1;
  bool idlePriority = false;
};

ExecOutcome ForkSession(const SessionForkRequest& request);

}  // namespace tonvik
