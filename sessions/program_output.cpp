#include "sessions/program_output.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/unique_fd.h"

extern char** environ;

namespace tonvik {
namespace {

// posix_spawn is safe beside other threads, unlike a fork that runs code.
// The child gets the default dispositions and an empty mask, whatever the
// GUI blocked.
int spawnWithPipe(const std::string& program, const std::vector<std::string>& arguments, int pipeWrite,
                  pid_t& pid) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeWrite, STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // Whatever the GUI holds open without close-on-exec stays out of the program.
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const int error = ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return error;
}

// A program killed while stuck in a drive's command may take its time to
// go; the caller is not held for it past a bound, and what is left is a
// zombie until Tonvik ends, not a hang.
constexpr auto kLongestReap = std::chrono::seconds(5);

bool reap(pid_t pid, ProgramOutput& result) {
  const auto until = std::chrono::steady_clock::now() + kLongestReap;
  int status = 0;
  for (;;) {
    const pid_t reaped = ::waitpid(pid, &status, WNOHANG);
    if (reaped == pid) break;
    if (reaped < 0 && errno != EINTR) return false;
    if (reaped == 0) {
      if (std::chrono::steady_clock::now() >= until) return false;
      ::usleep(20'000);
    }
  }
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return true;
}

}  // namespace

ProgramOutput RunForOutput(const std::string& program, const std::vector<std::string>& arguments,
                           const ProgramOutputLimits& limits) {
  ProgramOutput result;
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) {
    result.error = std::string("no pipe: ") + std::strerror(errno);
    return result;
  }
  UniqueFd readEnd(ends[0]);
  UniqueFd writeEnd(ends[1]);
  pid_t pid = 0;
  if (const int error = spawnWithPipe(program, arguments, writeEnd.get(), pid); error != 0) {
    result.error = program + ": " + std::strerror(error);
    return result;
  }
  writeEnd.reset();

  const auto deadline = std::chrono::steady_clock::now() + limits.deadline;
  // Short polls, so a cancel is seen within a tenth of a second.
  constexpr int kPollMs = 100;
  char buffer[16384];
  bool ended = false;
  while (!ended) {
    if (limits.cancel && limits.cancel->load()) {
      result.error = "stopped";
      break;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      result.error = program + " gave no answer within " +
                     std::to_string(std::chrono::duration_cast<std::chrono::seconds>(limits.deadline).count()) + " s";
      break;
    }
    pollfd watched{readEnd.get(), POLLIN, 0};
    const int ready = ::poll(&watched, 1, kPollMs);
    if (ready < 0 && errno != EINTR) {
      result.error = std::string("poll: ") + std::strerror(errno);
      break;
    }
    if (ready <= 0) continue;
    const ssize_t got = ::read(readEnd.get(), buffer, sizeof buffer);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) {
      ended = true;
      break;
    }
    const std::size_t room = limits.maxBytes - std::min(limits.maxBytes, result.output.size());
    result.output.append(buffer, std::min(room, static_cast<std::size_t>(got)));
    if (static_cast<std::size_t>(got) > room) {
      result.error = program + " printed more than " + std::to_string(limits.maxBytes) + " bytes";
      break;
    }
  }
  if (!ended) ::kill(pid, SIGKILL);
  // Its output has ended, but it may go on without it; then it is killed.
  if (!reap(pid, result) && ended) {
    ::kill(pid, SIGKILL);
    reap(pid, result);
    result.error = program + " did not end after its answer";
    ended = false;
  }
  result.ran = ended;
  return result;
}

}  // namespace tonvik
