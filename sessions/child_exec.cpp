#include "sessions/child_exec.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tonvik {

namespace {

// The child never returns from here: in a borrowed child that would tear
// down the frame the parent goes on from.
[[gnu::noinline]] pid_t startChild(void (*become)(const void* context, int errorPipe), const void* context,
                                   int errorPipe, ChildMemory memory) {
  const pid_t pid = memory == ChildMemory::Borrowed ? ::vfork() : ::fork();
  if (pid == 0) {
    become(context, errorPipe);
    ::_exit(127);
  }
  return pid;
}

}  // namespace

ExecOutcome ForkUntilExec(void (*become)(const void* context, int errorPipe), const void* context,
                          ChildMemory memory) {
  int errorPipe[2];
  if (::pipe2(errorPipe, O_CLOEXEC) != 0) return {0, errno};
  // Borrowed, as posix_spawn does it: the child runs in our memory until
  // its exec, so the page tables of a process with Qt loaded are not
  // copied for each job and we take no copy-on-write faults afterwards.
  // Every signal stays blocked until the child has set the handlers back
  // to their defaults, so none of ours runs in it.
  sigset_t all, before;
  sigfillset(&all);
  if (memory == ChildMemory::Borrowed) ::pthread_sigmask(SIG_SETMASK, &all, &before);
  const pid_t pid = startChild(become, context, errorPipe[1], memory);
  const int startError = errno;
  if (memory == ChildMemory::Borrowed) ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  if (pid < 0) {
    ::close(errorPipe[0]);
    ::close(errorPipe[1]);
    return {0, startError};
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
