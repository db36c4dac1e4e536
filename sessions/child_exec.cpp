#include "sessions/child_exec.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace tonvik {
namespace {

int openOnto(const char* file, int target) {
  const int fd = ::open(file, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  // dup2 clears close-on-exec on the target, so the program keeps it.
  const int result = ::dup2(fd, target) < 0 ? errno : 0;
  ::close(fd);
  return result;
}

}  // namespace

int RedirectStandardFiles(const char* stdoutFile, const char* stderrFile) {
  if (stdoutFile) {
    if (const int error = openOnto(stdoutFile, STDOUT_FILENO)) return error;
  }
  if (stderrFile) {
    if (const int error = openOnto(stderrFile, STDERR_FILENO)) return error;
  }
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
