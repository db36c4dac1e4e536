// An encoder session asked for with a window, under a display: it runs
// exactly as one without a window, the program itself the launcher's
// child in a session of its own, and no terminal is ever started for it.
// The window the user sees is the encoding run's own, fed by the
// standard-output copy.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

#include "sessions/session_launcher.h"
#include "tests/launcher_beside.h"
#include "tests/proc_stat.h"
#include "tests/recording_messages.h"
#include "tests/sessions/process_probes.h"
#include "tests/sessions/virtual_display.h"
#include "tests/temp_dir.h"
#include "tests/wait_until.h"

namespace tonvik {
namespace {

namespace fs = std::filesystem;
using test::NameOf;
using test::ParentOf;
using test::PidFrom;
using test::ProcessGone;
using test::ReadFile;
using test::RecordingMessages;
using test::TempDir;
using test::VirtualDisplay;
using test::WaitUntil;

SessionLauncherOptions windowOptions() { return test::LauncherBeside(TEST_CHILD, std::chrono::milliseconds(1000)); }

SessionCommand child(std::vector<std::string> steps, const std::string& copy = {}, const std::string& err = {}) {
  SessionCommand command{TEST_CHILD, std::move(steps), {}, err, "/C tonvik-test-child"};
  command.stdoutCopyFile = copy;
  return command;
}

// Terminals first on PATH that leave a mark when anything runs one.
class TerminalTrap {
public:
  TerminalTrap() {
    const char* path = std::getenv("PATH");
    oldPath_ = path ? path : "";
    for (const char* name : {"xterm", "x-terminal-emulator"}) {
      const std::string script = dir_.path() + name;
      test::WriteFile(script, "#!/bin/sh\necho \"$0 $*\" >> '" + marker() + "'\n");
      fs::permissions(script, fs::perms::owner_all);
    }
    ::setenv("PATH", (dir_.path() + ":" + oldPath_).c_str(), 1);
  }
  ~TerminalTrap() { ::setenv("PATH", oldPath_.c_str(), 1); }
  TerminalTrap(const TerminalTrap&) = delete;
  TerminalTrap& operator=(const TerminalTrap&) = delete;

  bool sprung() const { return fs::exists(marker()); }
  std::string marker() const { return dir_.path() + "terminal-ran"; }

private:
  TempDir dir_;
  std::string oldPath_;
};

// Whether the process descends from this one.
bool ours(pid_t pid) {
  for (pid_t up = ParentOf(pid); up > 1; up = ParentOf(up))
    if (up == ::getpid()) return true;
  return false;
}

// True while no terminal runs among this process's descendants.
bool noTerminalOfOurs() {
  for (const pid_t pid : test::AllProcessIds()) {
    const std::string name = NameOf(pid);
    if ((name == "xterm" || name.starts_with("x-terminal")) && ours(pid)) return false;
  }
  return true;
}

// This process's children, zombies included.
std::vector<pid_t> ourChildren() {
  std::vector<pid_t> children;
  const pid_t self = ::getpid();
  for (const auto& [pid, stat] : test::ProcessesWhere([self](const test::ProcStat& s) { return s.parent == self; }))
    children.push_back(pid);
  return children;
}

// Every process in the process group.
std::set<pid_t> groupOf(pid_t group) {
  std::set<pid_t> members;
  for (const auto& [pid, stat] : test::ProcessesWhere([group](const test::ProcStat& s) { return s.group == group; }))
    members.insert(pid);
  return members;
}

bool noZombieChild() {
  const pid_t self = ::getpid();
  return test::ProcessesWhere([self](const test::ProcStat& s) { return s.parent == self && s.state == 'Z'; }).empty();
}

class WindowedSession : public ::testing::Test {
protected:
  void SetUp() override {
    if (!display.ready()) GTEST_SKIP() << "needs Xvfb";
  }
  void TearDown() override {
    EXPECT_FALSE(trap.sprung()) << "a terminal ran: " << ReadFile(trap.marker());
    EXPECT_TRUE(messages.texts().empty());
  }
  // The launcher's children apart from the display server.
  std::set<pid_t> launcherChildren() const {
    std::set<pid_t> children;
    for (const pid_t pid : ourChildren())
      if (pid != display.serverPid()) children.insert(pid);
    return children;
  }

  VirtualDisplay display;
  TerminalTrap trap;
  TempDir dir;
  RecordingMessages messages;
};

TEST_F(WindowedSession, ProgramIsTheLaunchersOwnChildWithItsOutputInTheFiles) {
  struct Case {
    bool fullScreen;
    bool background;
  };
  for (const Case c : {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
    const std::string label =
        std::string(c.fullScreen ? "full screen" : "in a window") + (c.background ? ", in the background" : "");
    const std::string tag = std::to_string(c.fullScreen) + std::to_string(c.background);
    const std::string copy = dir.path() + "stdout" + tag, err = dir.path() + "stderr" + tag,
                      pidFile = dir.path() + "pid" + tag;
    test::WriteFile(err, "old report, much longer than the new one\n");
    test::WriteFile(copy, "an older run's progress, longer than this one\n");
    SessionLauncher launcher(messages, windowOptions());
    const auto start = launcher.StartEncoderSession(
        child({"pid", pidFile, "out", "console", "err", "Thank you", "sleep", "60000"}, copy, err),
        "Compressing file: song.wav", c.fullScreen, c.background);
    ASSERT_NE(start.session, 0) << label << ": " << (messages.texts().empty() ? "" : messages.texts()[0]);
    const pid_t program = PidFrom(pidFile);
    ASSERT_GT(program, 0) << label;
    EXPECT_EQ(start.pid, program) << label;
    EXPECT_EQ(ParentOf(program), ::getpid()) << label << ": the launcher's own child";
    EXPECT_TRUE(fs::equivalent(fs::read_symlink("/proc/" + std::to_string(program) + "/exe"), TEST_CHILD)) << label;
    EXPECT_EQ(::getsid(program), program) << label << ": a session of its own";
    EXPECT_EQ(groupOf(program), std::set<pid_t>{program}) << label << ": alone in its process group";
    EXPECT_EQ(launcherChildren(), std::set<pid_t>{program}) << label << ": nothing else started";
    EXPECT_TRUE(WaitUntil([&] { return ReadFile(copy) == "console\n"; })) << label << ": " << ReadFile(copy);
    EXPECT_TRUE(WaitUntil([&] { return ReadFile(err) == "Thank you\n"; })) << label << ": " << ReadFile(err);
    EXPECT_TRUE(noTerminalOfOurs()) << label;

    launcher.StopSession(start.session);
    EXPECT_TRUE(WaitUntil([&] { return launcher.SessionEnded(start.session); })) << label;
    EXPECT_TRUE(ProcessGone(program)) << label;
    EXPECT_EQ(launcher.SessionSignal(start.session), SIGTERM) << label;
  }
}

TEST_F(WindowedSession, ProgramDeafToHangUpAndTerminationIsKilledAfterTheGrace) {
  enum class Ending { StopSession, LauncherGone };
  for (const Ending ending : {Ending::StopSession, Ending::LauncherGone}) {
    const std::string label = ending == Ending::StopSession ? "stopped" : "launcher gone";
    const std::string pidFile = dir.path() + "pid" + std::to_string(static_cast<int>(ending));
    auto launcher = std::make_unique<SessionLauncher>(messages, windowOptions());
    const auto start = launcher->StartEncoderSession(
        child({"ignore-hup", "ignore-term", "pid", pidFile, "sleep", "60000"}), "t", false, true);
    ASSERT_NE(start.session, 0) << label;
    const pid_t program = PidFrom(pidFile);
    ASSERT_GT(program, 0) << label;

    if (ending == Ending::LauncherGone) {
      launcher.reset();
      EXPECT_TRUE(WaitUntil([&] { return ProcessGone(program); })) << label;
      continue;
    }
    launcher->StopSession(start.session);
    // Until the program has gone, its session has not ended. The session is
    // asked first: the program may go between the two looks, and only a
    // program still there after its session ended is a fault.
    bool endedEarly = false;
    EXPECT_TRUE(WaitUntil([&] {
      const bool ended = launcher->SessionEnded(start.session);
      const bool alive = !ProcessGone(program);
      endedEarly = endedEarly || (ended && alive);
      return ended;
    })) << label;
    EXPECT_FALSE(endedEarly) << label;
    EXPECT_TRUE(ProcessGone(program)) << label;
    EXPECT_EQ(launcher->SessionSignal(start.session), SIGKILL) << label;
  }
}

// The kernel's SIGTERM, as for any session: l3enc takes it to remove its
// part file on the way out.
TEST_F(WindowedSession, ProgramEndsWhenTonvikDies) {
  const std::string pidFile = dir.path() + "pid";
  const pid_t tonvik = ::fork();
  ASSERT_GE(tonvik, 0);
  if (tonvik == 0) {
    RecordingMessages quiet;
    SessionLauncher launcher(quiet, windowOptions());
    launcher.StartEncoderSession(child({"ignore-hup", "pid", pidFile, "sleep", "60000"}), "t", false, true);
    WaitUntil([&] { return fs::exists(pidFile) && !ReadFile(pidFile).empty(); });
    ::_exit(0);
  }
  ::waitpid(tonvik, nullptr, 0);
  const pid_t program = PidFrom(pidFile);
  ASSERT_GT(program, 0);
  EXPECT_TRUE(WaitUntil([&] { return ProcessGone(program); }));
}

// The launcher never speaks to the display, so one that is dead or hung
// holds nothing up.
TEST_F(WindowedSession, DisplayThatCannotShowAWindowChangesNothing) {
  enum class Display { Dead, Hung };
  for (const Display kind : {Display::Dead, Display::Hung}) {
    const std::string label = kind == Display::Dead ? "no server" : "a hung server";
    const std::string keptDisplay = std::getenv("DISPLAY");
    if (kind == Display::Dead) ::setenv("DISPLAY", test::UnusedDisplayName().c_str(), 1);
    if (kind == Display::Hung) display.hang();
    const std::string pidFile = dir.path() + label, err = dir.path() + "stderr.tmp";
    {
      SessionLauncher launcher(messages, windowOptions());
      const auto start =
          launcher.StartEncoderSession(child({"pid", pidFile, "err", "done", "sleep", "60000"}, {}, err), "t", false,
                                       true);
      ASSERT_NE(start.session, 0) << label;
      const pid_t program = PidFrom(pidFile);
      ASSERT_GT(program, 0) << label;
      EXPECT_EQ(ParentOf(program), ::getpid()) << label;
      EXPECT_TRUE(WaitUntil([&] { return ReadFile(err) == "done\n"; })) << label;
      launcher.StopSession(start.session);
      EXPECT_TRUE(WaitUntil([&] { return launcher.SessionEnded(start.session); })) << label;
    }
    ::setenv("DISPLAY", keptDisplay.c_str(), 1);
  }
}

// A caller may learn of the end from the launcher's notice, or not at all
// for a while: the program must not wait for the next probe or start to
// be reaped.
TEST_F(WindowedSession, ProgramIsReapedWhenItEndsWithoutAnotherCall) {
  enum class Ending { RunsOut, Stopped };
  for (const Ending ending : {Ending::RunsOut, Ending::Stopped}) {
    const std::string label = ending == Ending::RunsOut ? "run to its end" : "stopped";
    SessionLauncher launcher(messages, windowOptions());
    const auto start = launcher.StartEncoderSession(
        child(ending == Ending::RunsOut ? std::vector<std::string>{"sleep", "500"}
                                        : std::vector<std::string>{"ignore-hup", "ignore-term", "sleep", "60000"}),
        "t", false, true);
    ASSERT_NE(start.session, 0) << label;
    if (ending == Ending::Stopped) launcher.StopSession(start.session);

    EXPECT_TRUE(WaitUntil([&] { return ProcessGone(start.pid); }, std::chrono::seconds(60))) << label;
    EXPECT_TRUE(WaitUntil(noZombieChild, std::chrono::seconds(60))) << label << ": a child of ours left a zombie";
    EXPECT_TRUE(WaitUntil([&] { return launcherChildren().empty(); })) << label << ": reaped";
    EXPECT_TRUE(launcher.SessionEnded(start.session)) << label;
  }
}

}  // namespace
}  // namespace tonvik
