#include "sessions/child_exec.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tonvik {

ExecOutcome ForkUntilExec(void (*become)(const void* context, int errorPipe), const void* context) {
  int errorPipe[2];
  if (::pipe2(errorPipe, O_CLOEXEC) != 0) return {0, errno};
  const pid_t pid = ::fork();
  if (pid < 0) {
    const int error = errno;
    ::close(errorPipe[0]);
    ::close(errorPipe[1]);
    return {0, error};
  }
  if (pid == 0) {
    become(context, errorPipe[1]);
    ::_exit(127);
  }
  ::close(errorPipe[1]);
  int childError = 0;
  ssize_t got;
  do {
    got = ::read(errorPipe[0], &childError, sizeof childError);
  } while (got < 0 && errno == EINTR);
  ::close(errorPipe[0]);
  if (got == static_cast<ssize_t>(sizeof childError)) {
    ::waitpid(pid, nullptr, 0);
    return {0, childError};
  }
  return {pid, 0};
}

int OntoStandardStreams(int stdoutFd, int stderrFd) {
  // dup2 clears close-on-exec on the target, so the program keeps it.
  if (stdoutFd >= 0 && ::dup2(stdoutFd, STDOUT_FILENO) < 0) return errno;
  if (stderrFd >= 0 && ::dup2(stderrFd, STDERR_FILENO) < 0) return errno;
  return 0;
}

namespace {

// The kernel's own sigaction record, as x86-64 and arm64 lay it out.
struct KernelSigaction {
  void (*handler)(int);
  unsigned long flags;
  void (*restorer)();
  unsigned long mask;
};

}  // namespace

void ResetSignals() {
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  for (int signal = 1; signal < NSIG; ++signal) {
    if (::sigaction(signal, &standard, nullptr) == 0 || errno != EINVAL || signal == SIGKILL || signal == SIGSTOP)
      continue;
    // glibc keeps two real-time signals for itself and will not touch
    // them, but a parent (make does) may have left them ignored, and an
    // ignored signal stays ignored across exec.
    const KernelSigaction kernelDefault{SIG_DFL, 0, nullptr, 0};
    ::syscall(SYS_rt_sigaction, signal, &kernelDefault, nullptr, sizeof kernelDefault.mask);
  }
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

}  // namespace tonvik
