// What the tests read about a process from /proc/PID/stat: its name, state,
// parent, process group and terminal's foreground group; and the ids of
// every process there. A process may go while it is read: nothing then.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace tonvik::test {

struct ProcStat {
  std::string name;  // the kernel's short name, which may hold blanks and ")"
  char state = '?';  // 'R', 'S', 'T', 'Z' ...
  pid_t parent = 0;
  pid_t group = 0;
  pid_t foregroundGroup = -1;  // of the controlling terminal, -1 without one
};

std::optional<ProcStat> ReadProcStat(pid_t pid);
// Neither gone nor a zombie.
bool ProcessAlive(pid_t pid);
std::vector<pid_t> AllProcessIds();
// The processes whose stat `keep` takes, with that stat.
std::vector<std::pair<pid_t, ProcStat>> ProcessesWhere(const std::function<bool(const ProcStat&)>& keep);
// This process's children that are neither gone nor zombies.
std::vector<pid_t> LiveChildPids();

}  // namespace tonvik::test
