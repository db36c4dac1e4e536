#include "sessions/session_launcher.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <future>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "sessions/child_exec.h"
#include "sessions/program_lookup.h"
#include "sessions/start_messages.h"
#include "sessions/stop_flags.h"
#include "settings/platform_places.h"
#include "settings/short_string.h"

extern char** environ;

namespace tonvik {
namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kStopWait{200};
constexpr std::chrono::milliseconds kPollStep{10};

std::string searchPath() {
  const char* path = std::getenv("PATH");
  return path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
}

// Creates or truncates a file the way the redirection will, so a file that
// cannot be written is reported before a terminal window opens.
int touchRedirection(const std::string& file) {
  if (file.empty()) return 0;
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  ::close(fd);
  return 0;
}

const char* orNull(const std::string& text) {
  return text.empty() ? nullptr : text.c_str();
}

// Runs in the forked child: nothing here may allocate or take a lock.
[[noreturn]] void becomeSession(const char* path, char* const* argv, const char* stdoutFile,
                                const char* stderrFile, bool idlePriority, pid_t parent, int errorPipe) {
  ::setsid();
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (::getppid() != parent) ::_exit(127);  // the parent died before the line above
  ResetSignals();
  if (idlePriority) {
    sched_param param{};
    ::sched_setscheduler(0, SCHED_IDLE, &param);
  }
  int error = 0;
  const int null = ::open("/dev/null", O_RDWR);
  if (null < 0 || ::dup2(null, STDIN_FILENO) < 0 || ::dup2(null, STDOUT_FILENO) < 0 ||
      ::dup2(null, STDERR_FILENO) < 0)
    error = errno;
  if (error == 0) error = RedirectStandardFiles(stdoutFile, stderrFile);
  if (error == 0) {
    // Whatever the GUI left open without close-on-exec stays out of the program.
    ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    ::execve(path, argv, environ);
    error = errno;
  }
  [[maybe_unused]] const auto written = ::write(errorPipe, &error, sizeof error);
  ::_exit(127);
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
  if (nextId_ == 0) nextId_ = 1;
  forkThread_ = std::thread([this] { forkThreadLoop(); });
}

SessionLauncher::~SessionLauncher() {
  StopAllSessions();
  {
    std::lock_guard lock(mutex_);
    quitting_ = true;
  }
  wake_.notify_all();
  forkThread_.join();
}

EncoderSessionStart SessionLauncher::StartEncoderSession(const SessionCommand& command, const std::string& title,
                                                         bool fullScreen, bool background, bool idlePriority) {
  EncoderSessionStart result;
  int error = 0;
  result.session = start(command, WindowRequest{title, fullScreen, background}, idlePriority, &result.pid, &error);
  if (result.session == 0) {
    RunStopped = true;
    messages_.Inform(CutShortString(EncoderStartFailure(command.text, error)));
  }
  return result;
}

std::uint16_t SessionLauncher::StartLeechSession(const SessionCommand& command, const std::string&) {
  pid_t pid = 0;
  int error = 0;
  const std::uint16_t session = start(command, std::nullopt, false, &pid, &error);
  if (session == 0) messages_.Inform(CutShortString(LeechStartFailure(command.text, error)));
  return session;
}

std::uint16_t SessionLauncher::start(const SessionCommand& command, const std::optional<WindowRequest>& window,
                                     bool idlePriority, pid_t* pid, int* error) {
  std::promise<std::uint16_t> done;
  auto task = [&] {
    std::lock_guard lock(mutex_);
    const auto id = allocateId();
    if (!id) {
      *error = EAGAIN;
      done.set_value(0);
      return;
    }
    const Spawned spawned = spawn(command, window, idlePriority);
    *error = spawned.error;
    if (spawned.error != 0) {
      done.set_value(0);
      return;
    }
    sessions_[*id] = Session{spawned.pid, std::nullopt};
    endedBy_.erase(*id);
    *pid = spawned.pid;
    done.set_value(*id);
  };
  auto result = done.get_future();
  {
    std::lock_guard lock(mutex_);
    tasks_.emplace_back(task);
  }
  wake_.notify_all();
  return result.get();
}

std::optional<std::uint16_t> SessionLauncher::allocateId() {
  for (int tries = 0; tries < 65535; ++tries) {
    const std::uint16_t id = nextId_;
    nextId_ = id == 65535 ? 1 : static_cast<std::uint16_t>(id + 1);
    if (!sessions_.contains(id)) return id;
  }
  return std::nullopt;
}

SessionLauncher::Spawned SessionLauncher::spawn(const SessionCommand& command,
                                                const std::optional<WindowRequest>& window,
                                                bool idlePriority) {
  const std::string path = searchPath();
  const ProgramLookup program = FindProgram(command.program, options_.exeDir, path);
  if (program.error != 0) return {0, program.error};

  std::optional<std::string> terminal;
  if (window && options_.windows && RunnableError(options_.helperPath) == 0)
    terminal = FindTerminal(path, std::getenv("DISPLAY"));

  std::string file;
  std::vector<std::string> argv;
  const char* childStdout = nullptr;
  const char* childStderr = nullptr;
  if (terminal) {
    // The terminal's own output is its window; tonvik-run redirects the
    // program inside it. The files are made here to report a failure now.
    for (const std::string* redirected : {&command.stdoutFile, &command.stderrFile})
      if (const int error = touchRedirection(*redirected)) return {0, error};
    file = *terminal;
    argv = TerminalCommandLine(*terminal, *window, options_.helperPath, program.path, command.args,
                               command.stdoutFile, command.stderrFile);
  } else {
    file = program.path;
    argv.push_back(command.program);
    argv.insert(argv.end(), command.args.begin(), command.args.end());
    childStdout = orNull(command.stdoutFile);
    childStderr = orNull(command.stderrFile);
  }
  std::vector<char*> argvPointers;
  for (std::string& arg : argv) argvPointers.push_back(arg.data());
  argvPointers.push_back(nullptr);

  int errorPipe[2];
  if (::pipe2(errorPipe, O_CLOEXEC) != 0) return {0, errno};
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) {
    const int error = errno;
    ::close(errorPipe[0]);
    ::close(errorPipe[1]);
    return {0, error};
  }
  if (pid == 0)
    becomeSession(file.c_str(), argvPointers.data(), childStdout, childStderr, idlePriority, parent, errorPipe[1]);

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

bool SessionLauncher::reapLocked(std::uint16_t session) {
  const auto found = sessions_.find(session);
  if (session == 0 || found == sessions_.end()) return true;
  int status = 0;
  const pid_t reaped = ::waitpid(found->second.pid, &status, WNOHANG);
  if (reaped == 0 || (reaped < 0 && errno == EINTR)) return false;
  // A process reaped elsewhere (reaped < 0) has left no status to judge.
  endedBy_[session] = reaped > 0 && WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  sessions_.erase(found);
  return true;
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
    if (reapLocked(session))
      error = ESRCH;
    else if (::kill(-sessions_[session].pid, SIGTERM) != 0)
      error = errno;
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
    for (const auto& [id, session] : sessions_) {
      ::kill(-session.pid, SIGTERM);
      live.push_back(id);
    }
  }
  if (reapAllBefore(live, Clock::now() + std::min(options_.stopGrace, std::chrono::milliseconds(1000)))) return;
  {
    std::lock_guard lock(mutex_);
    for (const std::uint16_t id : live)
      if (!reapLocked(id)) ::kill(-sessions_[id].pid, SIGKILL);
  }
  // SIGKILL cannot be ignored, but a process stuck in a drive read dies
  // only when the read returns: wait a little, then leave it to init.
  reapAllBefore(live, Clock::now() + std::chrono::milliseconds(1000));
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
    ::kill(-sessions_[id].pid, SIGKILL);
    sessions_[id].killAt.reset();
  }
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
