#include "sessions/program_in_window.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

#include "sessions/child_exec.h"
#include "sessions/report_files.h"
#include "sessions/run_reports.h"

namespace tonvik {
namespace {

using Clock = std::chrono::steady_clock;

// Taken one by one with sigwaitinfo, not by handlers: the program's end,
// and the hang-up or termination that asks to end it.
sigset_t awaitedSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : {SIGCHLD, SIGHUP, SIGTERM}) sigaddset(&set, signal);
  return set;
}

// Runs in the forked child, until the exec.
[[noreturn]] void becomeProgram(const WindowedProgram& run, int stdoutFd, int stderrFd, pid_t parent,
                                int errorPipe) {
  ::setpgid(0, 0);
  if (run.idlePriority) {
    sched_param param{};
    ::sched_setscheduler(0, SCHED_IDLE, &param);
  }
  // SIGTTOU is still blocked here, which lets a background group take the
  // terminal. Without a terminal (no tty on stdin) this just fails.
  ::tcsetpgrp(STDIN_FILENO, ::getpid());
  int error = OntoStandardStreams(stdoutFd, stderrFd);
  if (error == 0) {
    // The report pipe and whatever the terminal passed on stay out.
    ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    ResetSignals();
    // Should tonvik-run itself be killed, the program goes with it.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);
    ::execv(run.argv[0], run.argv);
    error = errno;
  }
  [[maybe_unused]] const auto written = ::write(errorPipe, &error, sizeof error);
  ::_exit(127);
}

// 0 once the program runs, else the errno of its fork or exec.
int startProgram(const WindowedProgram& run, int stdoutFd, int stderrFd, pid_t* program) {
  const pid_t parent = ::getpid();
  const ExecOutcome outcome =
      ForkUntilExec([&](int errorPipe) { becomeProgram(run, stdoutFd, stderrFd, parent, errorPipe); });
  if (outcome.error != 0) return outcome.error;
  // As the child does: the group exists before any signal goes to it.
  ::setpgid(outcome.pid, outcome.pid);
  *program = outcome.pid;
  return 0;
}

timespec timespecOf(Clock::duration left) {
  const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
  return {static_cast<time_t>(nanoseconds / 1000000000), static_cast<long>(nanoseconds % 1000000000)};
}

// Waits for the program's end, ending it when asked; returns its wait status.
int awaitProgram(pid_t program, const WindowedProgram& run, bool stopAtOnce) {
  const sigset_t awaited = awaitedSignals();
  std::optional<Clock::time_point> killAt;
  bool killed = false;
  const auto stop = [&] {
    if (killAt) return;
    ::kill(-program, SIGTERM);
    ::kill(-program, SIGCONT);  // a program stopped with Ctrl-Z must still see it
    killAt = Clock::now() + run.grace;
  };
  if (stopAtOnce) stop();
  for (;;) {
    int status = 0;
    if (::waitpid(program, &status, WNOHANG) == program) return status;
    if (killAt && !killed && Clock::now() >= *killAt) {
      ::kill(-program, SIGKILL);
      killed = true;
    }
    int signal;
    if (killAt && !killed) {
      const timespec left = timespecOf(*killAt - Clock::now());
      signal = ::sigtimedwait(&awaited, nullptr, &left);
    } else {
      signal = ::sigwaitinfo(&awaited, nullptr);
    }
    if (signal == SIGHUP || signal == SIGTERM) stop();
  }
}

bool stopAlreadyAsked() {
  sigset_t pending;
  sigpending(&pending);
  return sigismember(&pending, SIGHUP) == 1 || sigismember(&pending, SIGTERM) == 1;
}

}  // namespace

int RunProgramInWindow(const WindowedProgram& run) {
  sigset_t blocked = awaitedSignals();
  sigaddset(&blocked, SIGTTOU);
  ::sigprocmask(SIG_BLOCK, &blocked, nullptr);
  // Ctrl-C is the program's: it holds the terminal, and we outlive it.
  std::signal(SIGINT, SIG_IGN);
  std::signal(SIGQUIT, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  // The terminal killed outright, or gone with Tonvik: its tty's hang-up
  // may not reach us, this does.
  ::prctl(PR_SET_PDEATHSIG, SIGHUP);
  ::fcntl(run.reportFd, F_SETFD, FD_CLOEXEC);

  ReportFile out, err;
  for (auto [name, file, kind] : {std::tuple{run.stdoutFile, &out, RunReportKind::StdoutFileFailed},
                                  std::tuple{run.stderrFile, &err, RunReportKind::StderrFileFailed}}) {
    if (!name) continue;
    *file = OpenReportFile(name);
    if (file->error != 0) {
      SendRunReport(run.reportFd, {kind, file->error});
      return 127;
    }
  }
  // The window went before the program could start: it never runs.
  if (stopAlreadyAsked()) return 127;

  pid_t program = 0;
  if (const int error = startProgram(run, out.fd.get(), err.fd.get(), &program)) {
    SendRunReport(run.reportFd, {RunReportKind::ExecFailed, error});
    return 127;
  }
  // Nobody listening: the launcher gave up on this window, and a program
  // left running here would be one nobody knows of.
  const bool listened = SendRunReport(run.reportFd, {RunReportKind::Started, program});
  const int status = awaitProgram(program, run, !listened);
  SendRunReport(run.reportFd, {RunReportKind::Ended, status});
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace tonvik
