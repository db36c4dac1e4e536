#include "sessions/session_launcher.h"

#include <cerrno>
#include <csignal>
#include <future>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

#include "base/platform_places.h"
#include "base/short_string.h"
#include "sessions/program_lookup.h"
#include "sessions/report_files.h"
#include "sessions/session_ids.h"
#include "sessions/start_messages.h"
#include "sessions/stop_flags.h"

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
  return options;
}

SessionLauncher::SessionLauncher(MessageBoxes& messages, SessionLauncherOptions options)
    : messages_(messages), options_(std::move(options)), nextId_(options_.firstSessionId) {
  forkThread_ = std::thread([this] { forkThreadLoop(); });
  watcher_ = std::make_unique<SessionEndWatcher>([this](std::uint16_t session) { sessionReady(session); });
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

EncoderSessionStart SessionLauncher::StartEncoderSession(const SessionCommand& command, const std::string&, bool,
                                                         bool, bool idlePriority) {
  const StartResult result = start(command, idlePriority);
  if (result.session == 0) {
    RunStopped = true;
    const StartFailure& failure = result.failure;
    messages_.Inform(CutShortString(failure.reportFile.empty() ? EncoderStartFailure(command.text, failure.error)
                                                               : ReportFileFailure(failure.reportFile, failure.error)));
  }
  return {result.session, result.pid};
}

std::uint16_t SessionLauncher::StartLeechSession(const SessionCommand& command, const std::string&) {
  const StartResult result = start(command, false);
  if (result.session == 0) {
    const StartFailure& failure = result.failure;
    messages_.Inform(CutShortString(failure.reportFile.empty() ? LeechStartFailure(command.text, failure.error)
                                                               : ReportFileFailure(failure.reportFile, failure.error)));
  }
  return result.session;
}

SessionLauncher::StartResult SessionLauncher::start(const SessionCommand& command, bool idlePriority) {
  const ProgramLookup program = FindProgram(command.program, options_.exeDir, SearchPath());
  if (program.error != 0) return {0, 0, {program.error, {}}};

  // Opened here, not in the child: a FIFO or an unwritable file is then
  // told by its name, and nothing waits for a FIFO's reader.
  ReportFile out, err;
  for (auto [name, file] : {std::pair{&command.stdoutFile, &out}, std::pair{&command.stderrFile, &err}}) {
    if (name->empty()) continue;
    *file = OpenReportFile(name->c_str());
    if (file->error != 0) return {0, 0, {file->error, *name}};
  }
  // The copy is only for the progress shown: one that cannot be opened
  // leaves the output where it would have gone, with no word of it.
  ReportFile copy;
  if (command.stdoutFile.empty() && !command.stdoutCopyFile.empty())
    copy = OpenReportFile(command.stdoutCopyFile.c_str());
  const int stdoutFd = copy.error == 0 && copy.fd ? copy.fd.get() : out.fd.get();

  std::optional<std::uint16_t> id;
  {
    std::lock_guard lock(mutex_);
    id = reserveIdLocked();
  }
  if (!id) return {0, 0, {EAGAIN, {}}};

  std::vector<std::string> argv = {command.program};
  argv.insert(argv.end(), command.args.begin(), command.args.end());
  const ExecOutcome forked = forkOnForkThread({program.path, argv, stdoutFd, err.fd.get(), idlePriority});

  std::lock_guard lock(mutex_);
  reserved_.erase(*id);
  if (forked.error != 0) return {0, 0, {forked.error, {}}};
  // Watched before anyone can reap it, so the pid is still this child's;
  // under the lock, so its end is only reaped once it is a session's.
  watcher_->watchProcess(*id, forked.pid);
  sessions_[*id] = Session{forked.pid, std::nullopt};
  endedBy_.erase(*id);
  return {*id, forked.pid, {}};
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

void SessionLauncher::sessionReady(std::uint16_t session) {
  {
    std::lock_guard lock(mutex_);
    reapLocked(session);
  }
  tellListeners(session);
}

bool SessionLauncher::reapLocked(std::uint16_t session) {
  const auto found = sessions_.find(session);
  if (session == 0 || found == sessions_.end()) return true;
  int status = 0;
  const pid_t reaped = ::waitpid(found->second.pid, &status, WNOHANG);
  if (reaped == 0 || (reaped < 0 && errno == EINTR)) return false;
  // A process reaped elsewhere (reaped < 0) has left no status to judge.
  endedBy_[session] = reaped > 0 ? endingSignal(status) : 0;
  sessions_.erase(found);
  return true;
}

int SessionLauncher::signalLocked(Session& session, int signal) {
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
      if (live.empty()) return true;
    }
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPollStep);
  }
}

void SessionLauncher::StopAllSessions() {
  std::vector<std::uint16_t> live;
  {
    std::lock_guard lock(mutex_);
    for (auto& [id, session] : sessions_) {
      signalLocked(session, SIGTERM);
      live.push_back(id);
    }
  }
  if (reapAllBefore(live, Clock::now() + std::min(options_.stopGrace, kKilledWait))) return;
  {
    std::lock_guard lock(mutex_);
    for (const std::uint16_t id : live)
      if (!reapLocked(id)) signalLocked(sessions_[id], SIGKILL);
  }
  // SIGKILL cannot be ignored, but a process stuck in a drive read dies
  // only when the read returns: wait a little, then leave it to init.
  reapAllBefore(live, Clock::now() + kKilledWait);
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
