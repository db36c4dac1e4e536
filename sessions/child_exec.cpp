#include "sessions/child_exec.h"

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace tonvik {

int OntoStandardStreams(int stdoutFd, int stderrFd) {
  // dup2 clears close-on-exec on the target, so the program keeps it.
  if (stdoutFd >= 0 && ::dup2(stdoutFd, STDOUT_FILENO) < 0) return errno;
  if (stderrFd >= 0 && ::dup2(stderrFd, STDERR_FILENO) < 0) return errno;
  return 0;
}

void ResetSignals() {
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  for (int signal = 1; signal < NSIG; ++signal) ::sigaction(signal, &standard, nullptr);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

}  // namespace tonvik
