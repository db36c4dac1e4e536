/*
 * Forks a child that first gives up root and caps its memory if asked, then runs the call and
 * writes its text, or the reason for failing, into a pipe. The exit status tells the parent which
 * of the two the text is. The parent polls, emptying the pipe and checking for the child's end
 * without blocking, and kills and reaps a child that outlasts the wait.
 */
#include "tests/child_run.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/wait_until.h"

namespace tonvik::test {
namespace {

constexpr int kCallFinished = 0;
constexpr int kSetupFailed = 3;

// A pipe may take only part of the text, so the rest is offered again; any error but an
// interrupted call drops what is left.
void writeAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

std::size_t addressSpaceNow() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  statm >> pages;
  return pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// Empty on success, else why the child could not be set up.
std::string setUpChild(const ChildOptions& options) {
  if (options.asNobody && ::geteuid() == 0) {
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody) return "there is no user nobody";
    // Groups and gid go before the uid: once setuid has dropped root, the other two would be
    // refused.
    if (::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0)
      return std::string("cannot become nobody: ") + std::strerror(errno);
  }
  if (options.extraMemory > 0) {
    // RLIMIT_AS counts the whole address space, so the allowance is added to what is already
    // mapped: 200 MiB in use plus 64 MiB extra caps at 264 MiB.
    const rlim_t cap = addressSpaceNow() + options.extraMemory;
    const rlimit limit{cap, cap};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) return std::string("cannot cap memory: ") + std::strerror(errno);
  }
  return {};
}

[[noreturn]] void runChild(int out, const std::function<std::string()>& call, const ChildOptions& options) {
  if (const std::string problem = setUpChild(options); !problem.empty()) {
    writeAll(out, problem);
    ::_exit(kSetupFailed);
  }
  try {
    writeAll(out, call());
  } catch (const std::exception& e) {
    writeAll(out, std::string("the call threw: ") + e.what());
    ::_exit(kSetupFailed);
  }
  ::_exit(kCallFinished);
}

}  // namespace

ChildRun RunInChild(const std::function<std::string()>& call, const ChildOptions& options) {
  int pipeEnds[2];
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return {false, "pipe failed"};
  const pid_t pid = ::fork();
  if (pid < 0) return {false, "fork failed"};
  if (pid == 0) {
    ::close(pipeEnds[0]);
    runChild(pipeEnds[1], call, options);
  }
  ::close(pipeEnds[1]);
  ::fcntl(pipeEnds[0], F_SETFL, O_NONBLOCK);

  // Drained while waiting, so a long answer cannot stall the child.
  std::string text;
  const auto drain = [&] {
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
  };
  int status = 0;
  const bool ended = WaitUntil([&] {
    drain();
    return ::waitpid(pid, &status, WNOHANG) == pid;
  });
  if (!ended) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    ::close(pipeEnds[0]);
    return {false, "the call did not return in time"};
  }
  // The child may write its last text after the poll's drain and exit before waitpid looks, so
  // what remains is read here.
  drain();
  ::close(pipeEnds[0]);
  if (WIFSIGNALED(status)) return {false, "the child died of signal " + std::to_string(WTERMSIG(status))};
  if (WEXITSTATUS(status) != kCallFinished) return {false, text};
  return {true, text};
}

}  // namespace tonvik::test
