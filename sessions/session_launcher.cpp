#include "sessions/session_launcher.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <future>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

#include "sessions/program_lookup.h"
#include "sessions/session_ids.h"
#include "sessions/start_messages.h"
#include "sessions/stop_flags.h"
#include "sessions/window_start.h"
#include "settings/platform_places.h"
#include "settings/short_string.h"

namespace tonvik {
namespace {

constexpr std::chrono::milliseconds kStopWait{200};
constexpr std::chrono::milliseconds kPollStep{10};
constexpr std::chrono::milliseconds kKilledWait{1000};

int endingSignal(int waitStatus) {
  return WIFSIGNALED(waitStatus) ? WTERMSIG(waitStatus) : 0;
}

}  // namespace

SessionLauncherOptions DefaultLauncherOptions() {
  SessionLauncherOptions options;
  options.exeDir = ExecutableDir();
  options.helperPath = options.exeDir + "tonvik-run";
  return options;
}

SessionLauncher::SessionLauncher(MessageBoxes& messages, SessionLauncherOptions options)
    : messages_(messages), options_(std::move(options)), nextId_(options_.firstSessionId) {
  forkThread_ = std::thread([this] { forkThreadLoop(); });
  watcher_ = std::make_unique<SessionEndWatcher>([this](std::uint16_t session) { sessionReady(session); },
                                                 [this] {
                                                   std::lock_guard lock(mutex_);
                                                   reapTerminalsLocked();
                                                 });
}

SessionLauncher::~SessionLauncher() {
  StopAllSessions();
  watcher_.reset();
  {
    std::lock_guard lock(mutex_);
    quitting_ = true;
  }
  wake_.notify_all();
  forkThread_.join();
}

EncoderSessionStart SessionLauncher::StartEncoderSession(const SessionCommand& command, const std::string& title,
                                                         bool fullScreen, bool background, bool idlePriority) {
  const StartResult result = start(command, WindowRequest{title, fullScreen, background}, idlePriority);
  if (result.session == 0) {
    RunStopped = true;
    const StartFailure& failure = result.failure;
    messages_.Inform(CutShortString(failure.reportFile.empty() ? EncoderStartFailure(command.text, failure.error)
                                                               : ReportFileFailure(failure.reportFile, failure.error)));
  }
  return {result.session, result.pid};
}

std::uint16_t SessionLauncher::StartLeechSession(const SessionCommand& command, const std::string&) {
  const StartResult result = start(command, std::nullopt, false);
  if (result.session == 0) {
    const StartFailure& failure = result.failure;
    messages_.Inform(CutShortString(failure.reportFile.empty() ? LeechStartFailure(command.text, failure.error)
                                                               : ReportFileFailure(failure.reportFile, failure.error)));
  }
  return result.session;
}

SessionLauncher::StartResult SessionLauncher::start(const SessionCommand& command,
                                                    const std::optional<WindowRequest>& window,
                                                    bool idlePriority) {
  const std::string path = SearchPath();
  const ProgramLookup program = FindProgram(command.program, options_.exeDir, path);
  if (program.error != 0) return {0, 0, {program.error, {}}};

  // Opened here, not in the child: a FIFO or an unwritable file is then
  // told by its name, and nothing waits for a FIFO's reader.
  ReportFile out, err;
  for (auto [name, file] : {std::pair{&command.stdoutFile, &out}, std::pair{&command.stderrFile, &err}}) {
    if (name->empty()) continue;
    *file = OpenReportFile(name->c_str());
    if (file->error != 0) return {0, 0, {file->error, *name}};
  }

  std::optional<std::uint16_t> id;
  {
    std::lock_guard lock(mutex_);
    id = reserveIdLocked();
  }
  if (!id) return {0, 0, {EAGAIN, {}}};

  std::optional<Launched> launched;
  if (window && options_.windows && RunnableError(options_.helperPath) == 0) {
    if (const auto terminal = FindTerminal(path, std::getenv("DISPLAY")))
      launched = startInWindow(*terminal, *window, program.path, command, idlePriority);
  }
  if (!launched) launched = startDirect(program.path, command, out, err, idlePriority);

  std::lock_guard lock(mutex_);
  reserved_.erase(*id);
  if (launched->failure.error != 0) return {0, 0, launched->failure};
  // Watched before anyone can reap it, so the pid is still this child's;
  // under the lock, so its end is only reaped once it is a session's.
  if (launched->window) {
    watcher_->watchDescriptor(*id, launched->window->fd());
    watcher_->watchChild(launched->pid);
  } else
    watcher_->watchProcess(*id, launched->pid);
  sessions_[*id] = Session{launched->pid, std::nullopt, std::move(launched->window), false};
  endedBy_.erase(*id);
  return {*id, launched->programPid, {}};
}

std::optional<SessionLauncher::Launched> SessionLauncher::startInWindow(const std::string& terminal,
                                                                        const WindowRequest& window,
                                                                        const std::string& program,
                                                                        const SessionCommand& command,
                                                                        bool idlePriority) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return std::nullopt;
  UniqueFd readEnd(ends[0]), writeEnd(ends[1]);
  ::fcntl(readEnd.get(), F_SETFL, O_NONBLOCK);
  HelperRequest helper{options_.helperPath, options_.stopGrace, program, command.args,
                       command.stdoutFile, command.stderrFile, idlePriority};
  if (command.stdoutFile.empty()) helper.stdoutCopyFile = command.stdoutCopyFile;
  // The terminal itself at normal priority: a busy machine must not keep
  // the window from ever coming up.
  const ExecOutcome forked =
      forkOnForkThread({terminal, TerminalCommandLine(terminal, window, helper), -1, -1, writeEnd.get(), false});
  // From here only the terminal and tonvik-run hold the writing end, so
  // its close says that both have gone.
  writeEnd.reset();
  if (forked.error != 0) return std::nullopt;

  auto reader = std::make_unique<RunReportReader>(std::move(readEnd));
  if (const auto report = AwaitFirstRunReport(*reader, options_.windowStartLimit)) {
    switch (report->kind) {
      case RunReportKind::Started:
        return Launched{forked.pid, report->value, std::move(reader), {}};
      case RunReportKind::ExecFailed:
        leaveToReap(forked.pid);
        return Launched{0, 0, nullptr, {report->value, {}}};
      case RunReportKind::StdoutFileFailed:
      case RunReportKind::StderrFileFailed: {
        leaveToReap(forked.pid);
        const bool stdoutFile = report->kind == RunReportKind::StdoutFileFailed;
        return Launched{0, 0, nullptr, {report->value, stdoutFile ? command.stdoutFile : command.stderrFile}};
      }
      case RunReportKind::Ended:
        break;
    }
  }
  // A dead display, or one too slow to answer. Should tonvik-run start
  // the program after all, it finds its terminal gone and nobody
  // listening, and ends it.
  ::kill(-forked.pid, SIGKILL);
  leaveToReap(forked.pid);
  return std::nullopt;
}

SessionLauncher::Launched SessionLauncher::startDirect(const std::string& program, const SessionCommand& command,
                                                       const ReportFile& out, const ReportFile& err,
                                                       bool idlePriority) {
  std::vector<std::string> argv = {command.program};
  argv.insert(argv.end(), command.args.begin(), command.args.end());
  // The copy is only for the progress shown: one that cannot be opened
  // leaves the output where it would have gone, with no word of it.
  ReportFile copy;
  if (command.stdoutFile.empty() && !command.stdoutCopyFile.empty())
    copy = OpenReportFile(command.stdoutCopyFile.c_str());
  const int stdoutFd = copy.error == 0 && copy.fd ? copy.fd.get() : out.fd.get();
  const ExecOutcome forked = forkOnForkThread({program, argv, stdoutFd, err.fd.get(), -1, idlePriority});
  if (forked.error != 0) return {0, 0, nullptr, {forked.error, {}}};
  return {forked.pid, forked.pid, nullptr, {}};
}

ExecOutcome SessionLauncher::forkOnForkThread(const SessionForkRequest& request) {
  std::promise<ExecOutcome> done;
  auto result = done.get_future();
  {
    std::lock_guard lock(mutex_);
    tasks_.emplace_back([&] { done.set_value(ForkSession(request)); });
  }
  wake_.notify_all();
  return result.get();
}

std::optional<std::uint16_t> SessionLauncher::reserveIdLocked() {
  const auto id = NextFreeSessionId(
      nextId_, [this](std::uint16_t candidate) { return sessions_.contains(candidate) || reserved_.contains(candidate); });
  if (id) {
    nextId_ = FollowingSessionId(*id);
    reserved_.insert(*id);
  }
  return id;
}

void SessionLauncher::leaveToReap(pid_t terminal) {
  std::lock_guard lock(mutex_);
  watcher_->watchChild(terminal);
  strays_.push_back(terminal);
}

void SessionLauncher::reapStraysLocked() {
  std::erase_if(strays_, [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; });
}

void SessionLauncher::reapTerminalsLocked() {
  reapStraysLocked();
  for (auto& [id, session] : sessions_)
    if (session.window && !session.terminalReaped && ::waitpid(session.pid, nullptr, WNOHANG) != 0)
      session.terminalReaped = true;
}

void SessionLauncher::sessionReady(std::uint16_t session) {
  {
    std::lock_guard lock(mutex_);
    reapLocked(session);
  }
  tellListeners(session);
}

bool SessionLauncher::reapLocked(std::uint16_t session) {
  reapStraysLocked();
  const auto found = sessions_.find(session);
  if (session == 0 || found == sessions_.end()) return true;
  Session& running = found->second;
  int status = 0;
  if (!running.window) {
    const pid_t reaped = ::waitpid(running.pid, &status, WNOHANG);
    if (reaped == 0 || (reaped < 0 && errno == EINTR)) return false;
    // A process reaped elsewhere (reaped < 0) has left no status to judge.
    endedBy_[session] = reaped > 0 ? endingSignal(status) : 0;
    sessions_.erase(found);
    return true;
  }
  // The terminal going means nothing yet: tonvik-run outlives it until
  // its program has ended.
  if (!running.terminalReaped && ::waitpid(running.pid, nullptr, WNOHANG) != 0) running.terminalReaped = true;
  std::optional<int> signal;
  while (const auto report = running.window->next())
    if (report->kind == RunReportKind::Ended) signal = endingSignal(report->value);
  if (!signal && !running.window->closed()) return false;
  // A tonvik-run that vanished without a word was killed, and its program
  // with it (it dies with its parent).
  endedBy_[session] = signal.value_or(SIGKILL);
  if (!running.terminalReaped) strays_.push_back(running.pid);
  sessions_.erase(found);
  return true;
}

int SessionLauncher::signalLocked(Session& session, int signal) {
  // A windowed program is stopped through its terminal: as the terminal
  // goes, tonvik-run ends the program. Once it has gone, that is under way.
  if (session.window && session.terminalReaped) return 0;
  return ::kill(-session.pid, signal) == 0 ? 0 : errno;
}

int SessionLauncher::SessionSignal(std::uint16_t session) {
  std::lock_guard lock(mutex_);
  const auto found = endedBy_.find(session);
  return found == endedBy_.end() ? 0 : found->second;
}

bool SessionLauncher::SessionEnded(std::uint16_t session) {
  std::lock_guard lock(mutex_);
  return reapLocked(session);
}

void SessionLauncher::StopSession(std::uint16_t session) {
  int error = 0;
  {
    std::lock_guard lock(mutex_);
    error = reapLocked(session) ? ESRCH : signalLocked(sessions_[session], SIGTERM);
  }
  if (error != 0) {
    messages_.Inform(CutShortString(StopFailure(error)));
    return;
  }
  // Most programs leave at once; a short wait lets the caller find the
  // session gone. One that ignores SIGTERM is killed after the grace,
  // by the fork thread, so the UI is not held up.
  const auto until = Clock::now() + kStopWait;
  while (Clock::now() < until) {
    {
      std::lock_guard lock(mutex_);
      if (reapLocked(session)) return;
    }
    std::this_thread::sleep_for(kPollStep);
  }
  {
    std::lock_guard lock(mutex_);
    if (const auto found = sessions_.find(session); found != sessions_.end())
      found->second.killAt = Clock::now() + options_.stopGrace;
  }
  wake_.notify_all();
}

bool SessionLauncher::reapAllBefore(std::vector<std::uint16_t>& live, Clock::time_point deadline) {
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      std::erase_if(live, [this](std::uint16_t id) { return reapLocked(id); });
      reapStraysLocked();
      if (live.empty() && strays_.empty()) return true;
    }
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPollStep);
  }
}

void SessionLauncher::StopAllSessions() {
  std::vector<std::uint16_t> live;
  bool windowed = false;
  {
    std::lock_guard lock(mutex_);
    for (auto& [id, session] : sessions_) {
      signalLocked(session, SIGTERM);
      windowed = windowed || session.window;
      live.push_back(id);
    }
    // Their programs have ended or never ran: nothing to wait for.
    for (const pid_t terminal : strays_) ::kill(-terminal, SIGKILL);
  }
  if (reapAllBefore(live, Clock::now() + std::min(options_.stopGrace, kKilledWait))) return;
  {
    std::lock_guard lock(mutex_);
    for (const std::uint16_t id : live)
      if (!reapLocked(id)) signalLocked(sessions_[id], SIGKILL);
  }
  // SIGKILL cannot be ignored, but a process stuck in a drive read dies
  // only when the read returns: wait a little, then leave it to init.
  // tonvik-run gives a windowed program its own grace first.
  reapAllBefore(live, Clock::now() + kKilledWait + (windowed ? options_.stopGrace : std::chrono::milliseconds(0)));
}

void SessionLauncher::killOverdueLocked() {
  const auto now = Clock::now();
  std::vector<std::uint16_t> overdue;
  for (const auto& [id, session] : sessions_)
    if (session.killAt && *session.killAt <= now) overdue.push_back(id);
  for (const std::uint16_t id : overdue) {
    // Only a session not yet reaped is killed: until then its process
    // group cannot have been handed to anyone else.
    if (reapLocked(id)) continue;
    signalLocked(sessions_[id], SIGKILL);
    sessions_[id].killAt.reset();
  }
}

int SessionLauncher::AddSessionEndedListener(SessionEndedCallback onSessionEnded) {
  std::lock_guard lock(listenersMutex_);
  const int id = nextListener_++;
  listeners_[id] = std::move(onSessionEnded);
  return id;
}

void SessionLauncher::RemoveSessionEndedListener(int listener) {
  std::lock_guard lock(listenersMutex_);
  listeners_.erase(listener);
}

void SessionLauncher::tellListeners(std::uint16_t session) {
  std::lock_guard lock(listenersMutex_);
  for (const auto& [id, listener] : listeners_) listener(session);
}

void SessionLauncher::forkThreadLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    killOverdueLocked();
    if (!tasks_.empty()) {
      auto task = std::move(tasks_.front());
      tasks_.pop_front();
      lock.unlock();
      task();
      lock.lock();
      continue;
    }
    if (quitting_) return;
    bool pendingKill = false;
    for (const auto& entry : sessions_) pendingKill = pendingKill || entry.second.killAt.has_value();
    if (pendingKill)
      wake_.wait_for(lock, std::chrono::milliseconds(50));
    else
      wake_.wait(lock);
  }
}

}  // namespace tonvik
