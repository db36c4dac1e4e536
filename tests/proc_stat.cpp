/*
 * Reads processes from /proc and filters them by their stat. The lists are built in two steps, ids
 * first and then one stat for each, so a process that ends in between is left out rather than
 * reported as an error.
 */
#include "tests/proc_stat.h"

#include <dirent.h>
#include <fcntl.h>
#include <sstream>
#include <unistd.h>

namespace tonvik::test {

std::optional<ProcStat> ReadProcStat(pid_t pid) {
  // Plain calls, one read: the process may go while it is read.
  const int fd = ::open(("/proc/" + std::to_string(pid) + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  // The fields used stand near the start of the line, so cutting it at 1024 bytes loses none of
  // them.
  char buffer[1024];
  const ssize_t n = ::read(fd, buffer, sizeof buffer);
  ::close(fd);
  if (n <= 0) return std::nullopt;
  const std::string text(buffer, static_cast<std::size_t>(n));
  // "pid (name) state ppid pgrp session tty tpgid ...": the name runs to
  // the last ")".
  const std::size_t open = text.find('('), close = text.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) return std::nullopt;
  ProcStat stat;
  // For "7 (a) b) S 1 7" the name is "a) b", and the fields start at S.
  stat.name = text.substr(open + 1, close - open - 1);
  std::istringstream fields(text.substr(close + 1));
  // Session and tty are read only to step over them to the foreground group.
  pid_t session = 0;
  int tty = 0;
  fields >> stat.state >> stat.parent >> stat.group >> session >> tty >> stat.foregroundGroup;
  // A line that ends too early or holds a word where a number belongs fails the stream.
  if (!fields) return std::nullopt;
  return stat;
}

bool ProcessAlive(pid_t pid) {
  const auto stat = ReadProcStat(pid);
  // A zombie keeps its /proc entry until its parent waits for it, so finding the entry is not
  // enough.
  return stat && stat->state != 'Z' && stat->state != 'X';
}

std::vector<pid_t> AllProcessIds() {
  std::vector<pid_t> ids;
  DIR* proc = ::opendir("/proc");
  if (!proc) return ids;
  while (const dirent* entry = ::readdir(proc)) {
    const std::string name = entry->d_name;
    // Only the names made of digits alone are processes; /proc holds other entries as well.
    if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos)
      ids.push_back(static_cast<pid_t>(std::stol(name)));
  }
  ::closedir(proc);
  return ids;
}

std::vector<std::pair<pid_t, ProcStat>> ProcessesWhere(const std::function<bool(const ProcStat&)>& keep) {
  std::vector<std::pair<pid_t, ProcStat>> found;
  for (const pid_t pid : AllProcessIds())
    if (const auto stat = ReadProcStat(pid); stat && keep(*stat)) found.emplace_back(pid, *stat);
  return found;
}

std::vector<pid_t> LiveChildPids() {
  std::vector<pid_t> live;
  const pid_t self = ::getpid();
  for (const auto& [pid, stat] :
       ProcessesWhere([self](const ProcStat& s) { return s.parent == self && s.state != 'Z' && s.state != 'X'; }))
    live.push_back(pid);
  return live;
}

}  // namespace tonvik::test
