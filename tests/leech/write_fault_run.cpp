/*
 * Runs leech two processes deep and carries the result back as one text. An outer child sets up
 * the disk if needed, then forks the process that becomes leech with its output redirected and its
 * limit set. The outer child drains standard error, waits, lists the output directory and packs it
 * all into a string, which the caller takes apart into a WriteFaultRun.
 */
#include "write_fault_run.h"

#include "../child_run.h"
#include "../nearly_full_disk.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace leechtest {
namespace {

constexpr long kTmpfsBytes = 64 * 1024;
const char* const kFiller = "filler";
const char* const kSkipped = "skipped\n";

std::string systemError(const std::string& what) { return what + ": " + std::strerror(errno); }

// Runs after the fork and does not return. A failed setup step ends with a code from 120 to 123,
// which the caller sees as leech's exit code.
[[noreturn]] void execLeech(const std::vector<std::string>& args, int errFd, WriteFault fault, long room) {
  std::vector<std::string> argv = {LEECH_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> cargs;
  for (std::string& arg : argv) cargs.push_back(arg.data());
  cargs.push_back(nullptr);

  int outFd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  // With the read end closed, a write to standard output raises SIGPIPE, or fails with EPIPE where
  // that signal is ignored.
  if (fault == WriteFault::StdoutReaderGone) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) ::_exit(120);
    ::close(ends[0]);
    outFd = ends[1];
  }
  if (outFd < 0 || ::dup2(outFd, 1) < 0 || ::dup2(errFd, 2) < 0) ::_exit(121);
  if (fault == WriteFault::FileSizeLimit) {
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    // Lowers just the soft limit. It caps the size of each file, not the sum of them.
    limit.rlim_cur = static_cast<rlim_t>(room);
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(122);
  }
  ::execv(cargs[0], cargs.data());
  ::_exit(123);
}

// The child's whole answer: "ran", the wait status, the names left in
// outDir joined by '/', then leech's standard error.
std::string runInThisChild(const std::vector<std::string>& args, const std::string& outDir,
                           WriteFault fault, long room) {
  // Mounted before the fork, so that leech inherits the view of the small disk.
  if (fault == WriteFault::FullDisk) {
    if (const std::string problem = tonvik::test::MountNearlyFullTmpfs(outDir, kTmpfsBytes, room, kFiller); !problem.empty())
      return kSkipped + problem;
  }
  int errPipe[2];
  if (::pipe2(errPipe, O_CLOEXEC) != 0) throw std::runtime_error(systemError("pipe"));
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error(systemError("fork"));
  if (pid == 0) execLeech(args, errPipe[1], fault, room);
  ::close(errPipe[1]);
  std::string err;
  char buffer[4096];
  for (ssize_t n; (n = ::read(errPipe[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    err.append(buffer, static_cast<size_t>(n));
  }
  ::close(errPipe[0]);
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) throw std::runtime_error(systemError("waitpid"));

  // Listed here because the tmpfs is gone from view once this child ends. A slash cannot occur in
  // a file name, so it separates them.
  std::string left;
  for (const auto& entry : std::filesystem::directory_iterator(outDir)) {
    const std::string name = entry.path().filename().string();
    if (name != kFiller) left += name + "/";
  }
  return "ran\n" + std::to_string(status) + "\n" + left + "\n" + err;
}

}  // namespace

WriteFaultRun runLeechWithWriteFault(const std::vector<std::string>& args, const std::string& outDir,
                                     WriteFault fault, long room) {
  const tonvik::test::ChildRun child =
      tonvik::test::RunInChild([&] { return runInThisChild(args, outDir, fault, room); });
  if (!child.finished) throw std::runtime_error("the run in a child failed: " + child.text);
  WriteFaultRun run;
  if (child.text.rfind(kSkipped, 0) == 0) {
    run.skipped = child.text.substr(std::strlen(kSkipped));
    return run;
  }
  // The status starts at 4, after "ran\n". In "ran\n256\na.wav/\nmsg" the two line ends are at 7
  // and 14; status 256 is exit code 1 on Linux, and the rest is standard error, which may have
  // lines of its own.
  const size_t statusEnd = child.text.find('\n', 4);
  const size_t leftEnd = child.text.find('\n', statusEnd + 1);
  const int status = std::stoi(child.text.substr(4, statusEnd - 4));
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  const std::string left = child.text.substr(statusEnd + 1, leftEnd - statusEnd - 1);
  for (size_t start = 0, slash; (slash = left.find('/', start)) != std::string::npos; start = slash + 1)
    run.left.push_back(left.substr(start, slash - start));
  run.err = child.text.substr(leftEnd + 1);
  return run;
}

}  // namespace leechtest
