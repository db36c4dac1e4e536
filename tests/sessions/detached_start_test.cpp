// The detached start of the manual's viewer: found along PATH only, run with
// its arguments exactly as given, and left on its own: another session,
// another parent, no zombie, nothing of ours open or blocked in it.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

#include "sessions/detached_start.h"
#include "tests/sessions/process_probes.h"
#include "tests/temp_dir.h"
#include "tests/wait_until.h"

namespace tonvik {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempDir;
using test::WaitUntil;
using test::WriteFile;

// PATH for one test, given back afterwards.
class ScopedSearchPath {
public:
  explicit ScopedSearchPath(const std::string& path) {
    if (const char* old = std::getenv("PATH")) old_ = old;
    ::setenv("PATH", path.c_str(), 1);
  }
  ~ScopedSearchPath() {
    if (old_) ::setenv("PATH", old_->c_str(), 1);
    else ::unsetenv("PATH");
  }

private:
  std::optional<std::string> old_;
};

std::string fileOnceWritten(const std::string& path) {
  EXPECT_TRUE(WaitUntil([&] { return fs::exists(path) && !ReadFile(path).empty(); })) << path;
  return fs::exists(path) ? ReadFile(path) : std::string();
}

// True when a child of ours has ended and waits to be reaped.
bool zombieChildLeft() {
  int status = 0;
  return ::waitpid(-1, &status, WNOHANG) > 0;
}

class DetachedStartTest : public ::testing::Test {
protected:
  ~DetachedStartTest() override {
    for (const pid_t pid : running_) ::kill(pid, SIGKILL);
  }

  // Starts the test child by its bare name; it runs the steps, writes its
  // process id and then stays until the test ends.
  pid_t startViewer(std::vector<std::string> steps) {
    const std::string pidFile = dir_.path() + "viewer.pid";
    steps.insert(steps.end(), {"pid", pidFile, "sleep", "60000"});
    EXPECT_EQ(StartDetached("tonvik-test-child", steps), 0);
    const pid_t pid = test::PidFrom(pidFile);
    if (pid <= 0) return 0;
    running_.push_back(pid);
    // Checks on a process that is gone would pass for the wrong reason;
    // it is gone by now if the start waited for it to end.
    EXPECT_FALSE(test::ProcessGone(pid)) << "the viewer ended before the test looked at it";
    return pid;
  }

  TempDir dir_;
  ScopedSearchPath path_{fs::path(TEST_CHILD).parent_path().string()};

private:
  std::vector<pid_t> running_;
};

TEST_F(DetachedStartTest, ArgumentsArriveAsTheyAreWithoutAShell) {
  const std::string argsFile = dir_.path() + "args";
  const std::string sideEffect = dir_.path() + "substituted";
  const std::vector<std::string> steps = {
      "args", argsFile, "two  blanks", "\"double\" and 'single' quotes", "$(touch " + sideEffect + ")",
      "`touch " + sideEffect + "`", "a;b|c&&d > e", "", "back\\slash", "*"};
  ASSERT_EQ(StartDetached("tonvik-test-child", steps), 0);

  std::string expected;
  for (const std::string& step : steps) expected += step + '\0';
  EXPECT_EQ(fileOnceWritten(argsFile), expected);
  EXPECT_FALSE(fs::exists(sideEffect));
}

TEST_F(DetachedStartTest, ViewerIsInItsOwnSessionAndNotOurChild) {
  const pid_t viewer = startViewer({});
  ASSERT_GT(viewer, 0);

  EXPECT_NE(::getsid(viewer), ::getsid(0));
  EXPECT_NE(test::ParentOf(viewer), ::getpid());
  errno = 0;
  EXPECT_EQ(::waitpid(viewer, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
  EXPECT_FALSE(zombieChildLeft()) << "the middle process was not reaped";
}

TEST_F(DetachedStartTest, ViewerInheritsNoDescriptorsAndNoSignalState) {
  // What a GUI may have set up: a descriptor open across exec, a blocked
  // and an ignored signal.
  const int leaked = ::open(TEST_CHILD, O_RDONLY);
  ASSERT_GE(leaked, 0);
  sigset_t blocked, before;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGUSR1);
  ::pthread_sigmask(SIG_BLOCK, &blocked, &before);
  const auto oldUsr2 = std::signal(SIGUSR2, SIG_IGN);

  const std::string fdsFile = dir_.path() + "fds", signalsFile = dir_.path() + "signals";
  const pid_t viewer = startViewer({"fds", fdsFile, "signals", signalsFile});

  std::signal(SIGUSR2, oldUsr2);
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  ::close(leaked);
  ASSERT_GT(viewer, 0);

  EXPECT_EQ(fileOnceWritten(fdsFile), "0 1 2");
  EXPECT_EQ(fileOnceWritten(signalsFile), "SigBlk:\t0000000000000000\nSigIgn:\t0000000000000000\n");
  for (const int fd : {0, 1, 2}) {
    std::error_code error;
    const std::string link = "/proc/" + std::to_string(viewer) + "/fd/" + std::to_string(fd);
    EXPECT_EQ(fs::read_symlink(link, error), "/dev/null") << link << " " << error.message();
  }
}

TEST_F(DetachedStartTest, FailedStartGivesTheErrnoAndLeavesNoChild) {
  // PATH alone counts: the test child beside this test program is not found.
  const std::string bin = dir_.path() + "bin";
  fs::create_directory(bin);
  WriteFile(bin + "/not-executable", "#!/bin/sh\n");
  fs::permissions(bin + "/not-executable", fs::perms::owner_read | fs::perms::owner_write);
  WriteFile(bin + "/no-program", "neither a binary nor a script\n");
  fs::permissions(bin + "/no-program", fs::perms::owner_all);
  const ScopedSearchPath onlyBin(bin);

  const std::pair<std::string, int> cases[] = {
      {"tonvik-no-such-viewer", ENOENT},
      {"tonvik-test-child", ENOENT},
      {"not-executable", EACCES},
      {"no-program", ENOEXEC},  // found and forked; the exec itself fails
  };
  for (const auto& [program, error] : cases) {
    EXPECT_EQ(StartDetached(program, {"leech.inf"}), error) << program;
    EXPECT_FALSE(zombieChildLeft()) << program;
  }
}

}  // namespace
}  // namespace tonvik
