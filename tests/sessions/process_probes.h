// What the sessions' tests read about a process from /proc: whether it is
// gone, its parent and its name.
#pragma once

#include <string>
#include <sys/types.h>

namespace tonvik::test {

// Gone, or a zombie nobody reaps (a container's init may not).
bool ProcessGone(pid_t pid);
pid_t ParentOf(pid_t pid);
std::string NameOf(pid_t pid);
// The process id written to the file by the test child's "pid" step,
// once it is there.
pid_t PidFrom(const std::string& file);

}  // namespace tonvik::test
