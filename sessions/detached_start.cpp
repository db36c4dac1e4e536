// Starts a program with two forks: the middle process starts a session,
// forks the program and exits at once, so the program ends up with init
// (or a subreaper) as its parent and Tonvik never has a zombie to reap.
// The exec's errno travels back through the close-on-exec error pipe,
// which both the middle process and the program hold.
#include "sessions/detached_start.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "sessions/child_exec.h"
#include "sessions/program_lookup.h"

extern char** environ;

namespace tonvik {
namespace {

[[noreturn]] void reportAndExit(int errorPipe, int error) {
  [[maybe_unused]] const auto written = ::write(errorPipe, &error, sizeof error);
  ::_exit(127);
}

// Runs in the grandchild: nothing here may allocate or take a lock.
[[noreturn]] void becomeProgram(const char* file, char* const* argv, int errorPipe) {
  ResetSignals();
  // The pipe must survive the three dup2 below if it got a low number.
  if (errorPipe <= STDERR_FILENO) {
    const int moved = ::fcntl(errorPipe, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    if (moved < 0) reportAndExit(errorPipe, errno);
    errorPipe = moved;
  }
  const int null = ::open("/dev/null", O_RDWR);
  if (null < 0 || ::dup2(null, STDIN_FILENO) < 0 || ::dup2(null, STDOUT_FILENO) < 0 ||
      ::dup2(null, STDERR_FILENO) < 0)
    reportAndExit(errorPipe, errno);
  // Whatever the GUI left open without close-on-exec stays out of the program.
  ::close_range(STDERR_FILENO + 1, ~0U, CLOSE_RANGE_CLOEXEC);
  ::execve(file, argv, environ);
  reportAndExit(errorPipe, errno);
}

// Runs in the middle process. Its own session makes the program no
// session leader, so it can never take a controlling terminal by opening one.
[[noreturn]] void startProgramAndLeave(const char* file, char* const* argv, int errorPipe) {
  ::setsid();
  const pid_t program = ::fork();
  if (program < 0) reportAndExit(errorPipe, errno);
  if (program == 0) becomeProgram(file, argv, errorPipe);
  ::_exit(0);
}

}  // namespace

int StartDetached(const std::string& program, const std::vector<std::string>& arguments) {
  const ProgramLookup found = FindProgram(program, {}, SearchPath());
  if (found.error != 0) return found.error;

  std::vector<std::string> argv{program};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<char*> argvPointers;
  for (std::string& arg : argv) argvPointers.push_back(arg.data());
  argvPointers.push_back(nullptr);

  // Returns when the program has exec'd (and the middle process is gone,
  // its end of the pipe closed too) or when either wrote an errno.
  const ExecOutcome started = ForkUntilExec(
      [&](int errorPipe) { startProgramAndLeave(found.path.c_str(), argvPointers.data(), errorPipe); });
  if (started.error != 0) return started.error;
  while (::waitpid(started.pid, nullptr, 0) < 0 && errno == EINTR) {
  }
  return 0;
}

}  // namespace tonvik
