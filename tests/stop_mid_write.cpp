/*
 * Alternates SIGSTOP, a look at both files and SIGCONT; on success the process is left stopped.
 */
#include "tests/stop_mid_write.h"

#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "tests/proc_stat.h"
#include "tests/wait_until.h"

namespace tonvik::test {

bool StopMidWrite(pid_t pid, const std::string& partPath, const std::string& finalPath) {
  for (;;) {
    if (::kill(pid, SIGSTOP) != 0) return false;
    // The stop has landed once the kernel shows the process stopped.
    if (!WaitUntil([&] {
          const auto stat = ReadProcStat(pid);
          // A process that is gone or a zombie will never show as stopped, so it ends the wait
          // too.
          return !stat || stat->state == 'T' || stat->state == 'Z';
        }))
      return false;
    struct stat st {};
    // Looked at while stopped, so the process cannot finish between the two file checks.
    if (!ProcessAlive(pid) || ::stat(finalPath.c_str(), &st) == 0) return false;
    if (::stat(partPath.c_str(), &st) == 0 && st.st_size > 0) return true;
    ::kill(pid, SIGCONT);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace tonvik::test
