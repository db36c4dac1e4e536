// What the sessions' tests read about a process from /proc: whether it is
// gone, its parent, its name, its process group and its terminal's
// foreground group.
#pragma once

#include <string>
#include <vector>
#include <sys/types.h>

namespace tonvik::test {

// Gone, or a zombie nobody reaps (a container's init may not).
bool ProcessGone(pid_t pid);
pid_t ParentOf(pid_t pid);
std::string NameOf(pid_t pid);
// The process group that holds the process's controlling terminal, or -1.
pid_t TerminalForegroundGroupOf(pid_t pid);
// The process id written to the file by the test child's "pid" step,
// once it is there.
pid_t PidFrom(const std::string& file);

// In a forked child: becomes tonvik-run with its report pipe on the
// descriptor it expects and no other descriptor beyond it left open.
[[noreturn]] void ExecTonvikRun(int reportFd, const std::vector<std::string>& args);

}  // namespace tonvik::test
