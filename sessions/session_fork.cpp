#include "sessions/session_fork.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sched.h>
#include <sys/prctl.h>
#include <unistd.h>

#include "sessions/child_exec.h"

extern char** environ;

namespace tonvik {
namespace {

// Runs in the child, in our memory until its exec: system calls only,
// nothing that allocates, takes a lock or returns.
[[noreturn]] void becomeSession(const SessionForkRequest& request, char* const* argv, pid_t parent,
                                int errorPipe) {
  ::setsid();
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (::getppid() != parent) ::_exit(127);  // the parent died before the line above
  ResetSignals();
  if (request.idlePriority) {
    sched_param param{};
    ::sched_setscheduler(0, SCHED_IDLE, &param);
  }
  int error = 0;
  const int null = ::open("/dev/null", O_RDWR);
  if (null < 0 || ::dup2(null, STDIN_FILENO) < 0 || ::dup2(null, STDOUT_FILENO) < 0 ||
      ::dup2(null, STDERR_FILENO) < 0)
    error = errno;
  if (error == 0) error = OntoStandardStreams(request.stdoutFd, request.stderrFd);
  if (error == 0) {
    // Whatever the GUI left open without close-on-exec stays out of the program.
    ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    ::execve(request.file.c_str(), argv, environ);
    error = errno;
  }
  [[maybe_unused]] const auto written = ::write(errorPipe, &error, sizeof error);
  ::_exit(127);
}

}  // namespace

ExecOutcome ForkSession(const SessionForkRequest& request) {
  std::vector<std::string> argv = request.argv;
  std::vector<char*> argvPointers;
  for (std::string& arg : argv) argvPointers.push_back(arg.data());
  argvPointers.push_back(nullptr);

  const pid_t parent = ::getpid();
  return ForkUntilExec([&](int errorPipe) { becomeSession(request, argvPointers.data(), parent, errorPipe); },
                       ChildMemory::Borrowed);
}

}  // namespace tonvik
