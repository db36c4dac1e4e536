/*
 * Answers questions about another process from the system's records of it, and waits for a test
 * child to report its id through a file.
 */
#include "tests/sessions/process_probes.h"

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/proc_stat.h"
#include "tests/temp_dir.h"
#include "tests/wait_until.h"

namespace tonvik::test {

bool ProcessGone(pid_t pid) {
  // Signal 0 only checks that the process exists. EPERM means that it does, so ESRCH alone counts
  // as gone.
  if (::kill(pid, 0) != 0) return errno == ESRCH;
  const auto stat = ReadProcStat(pid);
  return !stat || stat->state == 'Z';
}

pid_t ParentOf(pid_t pid) {
  const auto stat = ReadProcStat(pid);
  return stat ? stat->parent : 0;
}

std::string NameOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(in, name);
  return name;
}

pid_t PidFrom(const std::string& file) {
  const auto written = [&] { return std::filesystem::exists(file) && !ReadFile(file).empty(); };
  // After a timeout the result may be 0, which callers must check: kill() with 0 signals their own
  // process group.
  EXPECT_TRUE(WaitUntil(written)) << file;
  return written() ? static_cast<pid_t>(std::stol(ReadFile(file))) : 0;
}

}  // namespace tonvik::test
