// What a session's program finds when it starts and what the launcher
// learns of its end: the same whatever window was asked for, with a
// display or without one.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <optional>
#include <pthread.h>
#include <sched.h>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>

#include "base/unique_fd.h"
#include "sessions/session_launcher.h"
#include "sessions/stop_flags.h"
#include "tests/launcher_beside.h"
#include "tests/recording_messages.h"
#include "tests/sessions/process_probes.h"
#include "tests/sessions/virtual_display.h"
#include "tests/temp_dir.h"
#include "tests/wait_until.h"

namespace tonvik {
namespace {

namespace fs = std::filesystem;
using test::ParentOf;
using test::PidFrom;
using test::ReadFile;
using test::RecordingMessages;
using test::TempDir;
using test::VirtualDisplay;
using test::WaitUntil;

// One kind of window to ask for; every test in this file runs once with each.
struct WindowCase {
  const char* name;
  bool display;  // false: no DISPLAY at all
  bool fullScreen;
  bool background;
};

class SessionProgramTest : public ::testing::TestWithParam<WindowCase> {
protected:
  // One virtual display serves the whole suite, instead of a new server for each test. It is
  // started even if just the case without a display is run.
  static void SetUpTestSuite() { display_ = std::make_unique<VirtualDisplay>(); }
  static void TearDownTestSuite() { display_.reset(); }

  // The skip comes before DISPLAY is saved, so TearDown then has nothing to restore. The variable
  // is removed here because each test builds its launcher afterwards, and the launcher must find
  // no display from the start.
  void SetUp() override {
    if (GetParam().display && !display_->ready()) GTEST_SKIP() << "needs Xvfb";
    if (const char* display = std::getenv("DISPLAY")) keptDisplay_ = display;
    if (!GetParam().display) ::unsetenv("DISPLAY");
    RunStopped = false;
  }
  void TearDown() override {
    // Puts back the value found before the test, so a case without a display does not take it from
    // the next one.
    if (keptDisplay_) ::setenv("DISPLAY", keptDisplay_->c_str(), 1);
  }

  SessionLauncherOptions options() const { return test::LauncherBeside(TEST_CHILD, std::chrono::milliseconds(500)); }

  // The window settings come from the case, so the tests themselves name only the command and the
  // priority.
  EncoderSessionStart startCommand(SessionLauncher& launcher, const SessionCommand& command, bool idle = false) {
    return launcher.StartEncoderSession(command, "t", GetParam().fullScreen, GetParam().background, idle);
  }
  EncoderSessionStart start(SessionLauncher& launcher, std::vector<std::string> steps, bool idle = false) {
    return startCommand(launcher, {TEST_CHILD, std::move(steps), {}, {}, "/C tonvik-test-child"}, idle);
  }

  // Whatever the window, the program is the launcher's own child.
  void expectTheLaunchersChild(pid_t program) { EXPECT_EQ(ParentOf(program), ::getpid()); }

  static inline std::unique_ptr<VirtualDisplay> display_;
  std::optional<std::string> keptDisplay_;
  TempDir dir;
  RecordingMessages messages;
};

// SIGUSR1 blocked on this thread and SIGUSR2 ignored, while it lives.
class SignalsSetAside {
public:
  // Both states would pass through fork and exec: a blocked signal stays blocked and an ignored
  // one stays ignored. They reach the program unless something resets them on the way.
  SignalsSetAside() {
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    ::pthread_sigmask(SIG_BLOCK, &blocked, &oldMask_);
    oldUsr2_ = std::signal(SIGUSR2, SIG_IGN);
  }
  // Restores the whole saved mask instead of unblocking SIGUSR1, which may have been blocked
  // before.
  ~SignalsSetAside() {
    std::signal(SIGUSR2, oldUsr2_);
    ::pthread_sigmask(SIG_SETMASK, &oldMask_, nullptr);
  }

private:
  sigset_t oldMask_;
  void (*oldUsr2_)(int);
};

TEST_P(SessionProgramTest, ProgramStartsWithNoSignalBlockedOrIgnored) {
  // Set aside before the launcher: its fork thread takes this thread's mask.
  const SignalsSetAside setAside;
  SessionLauncher launcher(messages, options());
  const std::string pid = dir.path() + "pid", signals = dir.path() + "signals";
  // The signals file is written before the pid, so once the pid can be read the file is complete.
  // The descriptor test below relies on the same order.
  const auto started = start(launcher, {"signals", signals, "pid", pid, "sleep", "60000"});
  ASSERT_NE(started.session, 0);
  const pid_t program = PidFrom(pid);
  ASSERT_GT(program, 0);
  expectTheLaunchersChild(program);
  // Signal n is bit n-1 of the mask. On x86, SIGUSR1 is 10 and would show as 200 in SigBlk;
  // SIGUSR2 is 12 and would show as 800 in SigIgn.
  EXPECT_EQ(ReadFile(signals), "SigBlk:\t0000000000000000\nSigIgn:\t0000000000000000\n");
}

TEST_P(SessionProgramTest, ProgramStartsWithOnlyTheStandardDescriptors) {
  const UniqueFd leaked(::open((dir.path() + "left-open").c_str(), O_WRONLY | O_CREAT, 0600));  // no O_CLOEXEC
  ASSERT_TRUE(leaked);
  SessionLauncher launcher(messages, options());
  const std::string pid = dir.path() + "pid", fds = dir.path() + "fds";
  const auto started = start(launcher, {"fds", fds, "pid", pid, "sleep", "60000"});
  ASSERT_NE(started.session, 0);
  const pid_t program = PidFrom(pid);
  ASSERT_GT(program, 0);
  expectTheLaunchersChild(program);
  // The child leaves out the descriptor it opened to read the list, so a good result is "0 1 2" in
  // some order; the file left open above would add a fourth number.
  std::istringstream listed(ReadFile(fds));
  std::set<int> open;
  for (int fd; listed >> fd;) open.insert(fd);
  EXPECT_EQ(open, (std::set<int>{0, 1, 2})) << ReadFile(fds);
}

TEST_P(SessionProgramTest, IdlePriorityIsSetOnTheProgram) {
  SessionLauncher launcher(messages, options());
  // Idle goes first on the same launcher, so a priority that stuck to the launcher would show up
  // in the normal session after it.
  for (const bool idle : {true, false}) {
    const std::string file = dir.path() + (idle ? "idle" : "normal");
    const auto started = start(launcher, {"sched", file}, idle);
    ASSERT_NE(started.session, 0);
    ASSERT_TRUE(WaitUntil([&] { return launcher.SessionEnded(started.session); }));
    EXPECT_EQ(ReadFile(file), std::to_string(idle ? SCHED_IDLE : SCHED_OTHER));
  }
}

TEST_P(SessionProgramTest, SignalThatEndedTheProgramIsKept) {
  struct Case {
    std::vector<std::string> steps;
    int signal;
  };
  const std::string big = dir.path() + "big";
  // A program that exits gives 0, whatever its code. In the last case 100000 bytes meet a limit of
  // 1000, and the kernel's SIGXFSZ ends the child, as it has no handler for it.
  const Case cases[] = {
      {{"exit", "0"}, 0},
      {{"exit", "3"}, 0},  // an exit code is no signal
      {{"raise", std::to_string(SIGUSR1)}, SIGUSR1},
      {{"raise", std::to_string(SIGKILL)}, SIGKILL},
      {{"fsize", "1000", "write", big, "100000"}, SIGXFSZ},  // over its file-size limit
  };
  SessionLauncher launcher(messages, options());
  for (const Case& c : cases) {
    const auto started = start(launcher, c.steps);
    ASSERT_NE(started.session, 0);
    ASSERT_TRUE(WaitUntil([&] { return launcher.SessionEnded(started.session); })) << c.steps[0];
    // Asked after the end has been seen, so the signal must be kept beyond the life of the
    // process.
    EXPECT_EQ(launcher.SessionSignal(started.session), c.signal) << c.steps[0] << " " << c.steps[1];
  }
  EXPECT_TRUE(messages.shown().empty());
}

TEST_P(SessionProgramTest, ProgramThatCannotBeExecutedIsReported) {
  const std::string garbage = dir.path() + "l3enc";
  // The bytes form neither an ELF header nor a "#!" line, so the kernel refuses the file with
  // ENOEXEC although it is executable. That number in the message also shows that the file was not
  // handed to a shell to interpret.
  test::WriteFile(garbage, std::string(64, '\x7f'));
  fs::permissions(garbage, fs::perms::owner_all);
  SessionLauncher launcher(messages, options());
  const auto started =
      startCommand(launcher, {garbage, {"in.wav"}, {}, dir.path() + "stderr.tmp", "/C l3enc in.wav"});
  EXPECT_EQ(started.session, 0);
  const auto shown = messages.shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "!! Error !!\n\r/C l3enc in.wav\n\rError Code: " + std::to_string(ENOEXEC));
  EXPECT_TRUE(shown[0].runStoppedThen);
}

INSTANTIATE_TEST_SUITE_P(Sessions, SessionProgramTest,
                         ::testing::Values(WindowCase{"WithoutADisplay", false, false, true},
                                           WindowCase{"InAWindow", true, false, false},
                                           WindowCase{"FullScreenInTheBackground", true, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tonvik
