// Runs the built l3enc binary as the front end does: its own process, with
// standard output and standard error going to files, and the exit looked for
// by polling with a generous deadline rather than a timed expectation.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace tonvik::test {

struct RunResult {
  bool exited = false;  // false: ended by a signal (or still running at the deadline)
  int exitCode = -1;
  int signal = 0;
  std::string out;
  std::string err;
};

// Starts l3enc with these arguments; its output goes to dir + "l3enc.out"
// and dir + "l3enc.err".
pid_t startL3enc(const std::vector<std::string>& args, const std::string& dir);

// Waits for the process, killing it after timeoutSeconds (then a test
// failure is recorded) and reads back what it wrote.
RunResult waitL3enc(pid_t pid, const std::string& dir, int timeoutSeconds = 120);

RunResult runL3enc(const std::vector<std::string>& args, const std::string& dir);

// Polls until the path exists; false after timeoutSeconds.
bool waitForFile(const std::string& path, int timeoutSeconds);

bool fileExists(const std::string& path);

}  // namespace tonvik::test
