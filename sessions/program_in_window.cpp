#include "sessions/program_in_window.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

#include "sessions/child_exec.h"
#include "sessions/report_files.h"
#include "sessions/run_reports.h"
#include "sessions/stdout_copy.h"

namespace tonvik {
namespace {

using Clock = std::chrono::steady_clock;

// How long the output already sent may take to reach the copy and the
// terminal once the program has ended.
constexpr std::chrono::milliseconds kFinalCopyLimit{1000};

// Kept blocked and taken one by one, not by handlers: the program's end,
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

// Takes every awaited signal that is pending; true when one asks for a stop.
bool takeSignals(const sigset_t& awaited) {
  bool stopAsked = false;
  const timespec none{0, 0};
  for (int signal; (signal = ::sigtimedwait(&awaited, nullptr, &none)) > 0;)
    stopAsked = stopAsked || signal == SIGHUP || signal == SIGTERM;
  return stopAsked;
}

// Waits for the program's end, ending it when asked and copying its output
// meanwhile; returns its wait status. The signals stay blocked and are
// taken as they come; the signalfd only wakes the wait.
int awaitProgram(pid_t program, const WindowedProgram& run, bool stopAtOnce, StdoutCopy* copy) {
  const sigset_t awaited = awaitedSignals();
  const UniqueFd signals(::signalfd(-1, &awaited, SFD_CLOEXEC | SFD_NONBLOCK));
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
    if (takeSignals(awaited)) stop();
    int status = 0;
    if (::waitpid(program, &status, WNOHANG) == program) {
      if (copy) copy->finish(kFinalCopyLimit);
      return status;
    }
    if (killAt && !killed && Clock::now() >= *killAt) {
      ::kill(-program, SIGKILL);
      killed = true;
    }
    // Without a signalfd nothing wakes the wait: look again now and then.
    int timeout = signals ? -1 : 100;
    if (killAt && !killed) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(*killAt - Clock::now()).count();
      timeout = timeout < 0 ? static_cast<int>(left) : std::min(timeout, static_cast<int>(left));
    }
    pollfd waited[2] = {{signals.get(), POLLIN, 0}, copy ? copy->pollEntry() : pollfd{-1, 0, 0}};
    if (::poll(waited, 2, timeout) > 0 && copy && waited[1].revents != 0) copy->onReady(waited[1].revents);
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
  // The copy file's size limit ends the copy, not us.
  std::signal(SIGXFSZ, SIG_IGN);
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
  // A copy that cannot be had leaves the output on the terminal alone.
  std::unique_ptr<StdoutCopy> copy;
  if (!run.stdoutFile && run.stdoutCopyFile) copy = StdoutCopy::Open(run.stdoutCopyFile, STDOUT_FILENO);
  // The window went before the program could start: it never runs.
  if (stopAlreadyAsked()) return 127;

  pid_t program = 0;
  const int programStdout = copy ? copy->programEnd() : out.fd.get();
  if (const int error = startProgram(run, programStdout, err.fd.get(), &program)) {
    SendRunReport(run.reportFd, {RunReportKind::ExecFailed, error});
    return 127;
  }
  if (copy) copy->programStarted();
  // Nobody listening: the launcher gave up on this window, and a program
  // left running here would be one nobody knows of.
  const bool listened = SendRunReport(run.reportFd, {RunReportKind::Started, program});
  const int status = awaitProgram(program, run, !listened, copy.get());
  SendRunReport(run.reportFd, {RunReportKind::Ended, status});
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace tonvik
