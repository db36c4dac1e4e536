// The copy of a session's standard output that its progress line is read
// from: through the launcher without a window, through tonvik-run as a
// terminal would run it, and in a real terminal window. A copy file that
// cannot be had must never stop the job nor show a word.
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "sessions/run_reports.h"
#include "sessions/session_launcher.h"
#include "tests/recording_messages.h"
#include "tests/sessions/process_probes.h"
#include "tests/sessions/virtual_display.h"
#include "tests/temp_dir.h"
#include "tests/wait_until.h"

namespace tonvik {
namespace {

namespace fs = std::filesystem;
using test::ExecTonvikRun;
using test::PidFrom;
using test::ProcessGone;
using test::ReadFile;
using test::RecordingMessages;
using test::TempDir;
using test::WaitUntil;

SessionLauncherOptions launcherOptions(bool windows) {
  SessionLauncherOptions options;
  options.exeDir = fs::path(TEST_CHILD).parent_path().string() + "/";
  options.helperPath = TONVIK_RUN;
  options.windows = windows;
  options.stopGrace = std::chrono::milliseconds(1000);
  return options;
}

SessionCommand childCopying(std::vector<std::string> steps, const std::string& copy, const std::string& out = {}) {
  SessionCommand command{TEST_CHILD, std::move(steps), out, {}, "/C tonvik-test-child"};
  command.stdoutCopyFile = copy;
  return command;
}

// Where a copy file cannot be: each case puts something in its way.
struct BlockedCopy {
  const char* label;
  void (*block)(const std::string& path);
};
const BlockedCopy kBlockedCopies[] = {
    {"a directory", [](const std::string& path) { fs::create_directory(path); }},
    {"a FIFO nobody reads", [](const std::string& path) { ::mkfifo(path.c_str(), 0600); }},
    {"a missing directory", [](const std::string&) {}},
};
std::string blockedPath(const TempDir& dir, const BlockedCopy& c) {
  return dir.path() + (std::string(c.label) == "a missing directory" ? "gone/stdout.tmp" : "stdout.tmp");
}

TEST(StdoutCopy, DirectSessionWritesItsOutputToTheCopy) {
  TempDir dir;
  RecordingMessages messages;
  SessionLauncher launcher(messages, launcherOptions(false));
  const std::string copy = dir.path() + "stdout.tmp", pidFile = dir.path() + "pid";
  test::WriteFile(copy, "an older run's progress, longer than this one\n");
  const auto start = launcher.StartEncoderSession(
      childCopying({"out", " 42%", "pid", pidFile, "sleep", "60000"}, copy), "t", false, true);
  ASSERT_NE(start.session, 0);
  // Read while the job runs, as the window's progress row reads it.
  EXPECT_TRUE(WaitUntil([&] { return ReadFile(copy) == " 42%\n"; })) << ReadFile(copy);
  launcher.StopSession(start.session);
  EXPECT_TRUE(WaitUntil([&] { return launcher.SessionEnded(start.session); }));
  EXPECT_TRUE(messages.texts().empty());
}

TEST(StdoutCopy, StdoutFileTakesTheOutputAndTheCopyIsLeftAlone) {
  TempDir dir;
  RecordingMessages messages;
  SessionLauncher launcher(messages, launcherOptions(false));
  const std::string copy = dir.path() + "stdout.tmp", out = dir.path() + "LeechOut.tmp";
  const auto start = launcher.StartEncoderSession(childCopying({"out", "listing"}, copy, out), "t", false, true);
  ASSERT_NE(start.session, 0);
  EXPECT_TRUE(WaitUntil([&] { return launcher.SessionEnded(start.session); }));
  EXPECT_EQ(ReadFile(out), "listing\n");
  EXPECT_FALSE(fs::exists(copy));
}

TEST(StdoutCopy, DirectSessionWithTheCopyBlockedRunsToItsEndUntold) {
  for (const BlockedCopy& c : kBlockedCopies) {
    TempDir dir;
    RecordingMessages messages;
    SessionLauncher launcher(messages, launcherOptions(false));
    const std::string copy = blockedPath(dir, c), pidFile = dir.path() + "pid";
    c.block(copy);
    const auto start =
        launcher.StartEncoderSession(childCopying({"out", " 42%", "pid", pidFile, "exit", "3"}, copy), "t", false, true);
    ASSERT_NE(start.session, 0) << c.label;
    EXPECT_TRUE(WaitUntil([&] { return launcher.SessionEnded(start.session); })) << c.label;
    EXPECT_GT(PidFrom(pidFile), 0) << c.label << ": the job ran";
    EXPECT_EQ(launcher.SessionSignal(start.session), 0) << c.label;
    EXPECT_TRUE(messages.texts().empty()) << c.label;
  }
}

// tonvik-run started as a terminal would start it, its stdout a pipe that
// stands for the terminal and its reports on another.
class TonvikRunCopy {
public:
  explicit TonvikRunCopy(const std::vector<std::string>& args) {
    int reports[2], terminal[2];
    if (::pipe(reports) != 0 || ::pipe(terminal) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      const int null = ::open("/dev/null", O_RDONLY);
      ::dup2(null, STDIN_FILENO);
      ::dup2(terminal[1], STDOUT_FILENO);
      ExecTonvikRun(reports[1], args);
    }
    ::close(reports[1]);
    ::close(terminal[1]);
    reports_ = reports[0];
    terminal_ = terminal[0];
    ::fcntl(reports_, F_SETFL, O_NONBLOCK);
    ::fcntl(terminal_, F_SETFL, O_NONBLOCK);
  }
  ~TonvikRunCopy() {
    closeTerminal();
    if (reports_ >= 0) ::close(reports_);
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  pid_t pid() const { return pid_; }
  // What has reached the terminal so far.
  const std::string& terminal() {
    char buffer[4096];
    for (ssize_t got; terminal_ >= 0 && (got = ::read(terminal_, buffer, sizeof buffer)) > 0;)
      shown_.append(buffer, static_cast<std::size_t>(got));
    return shown_;
  }
  // The window gone: writes to the terminal fail from now on.
  void closeTerminal() {
    if (terminal_ >= 0) ::close(terminal_);
    terminal_ = -1;
  }
  // The "Ended" report's wait status, once it has come.
  std::optional<int> ended() {
    RunReport report;
    while (::read(reports_, &report, sizeof report) == static_cast<ssize_t>(sizeof report))
      if (report.kind == RunReportKind::Ended) status_ = report.value;
    return status_;
  }

private:
  pid_t pid_ = -1;
  int reports_ = -1, terminal_ = -1;
  std::string shown_;
  std::optional<int> status_;
};

TEST(StdoutCopy, TonvikRunShowsTheOutputAndCopiesIt) {
  // A process the program leaves behind holds the pipe open: the end is
  // told all the same.
  for (const bool grandchild : {false, true}) {
    const std::string label = grandchild ? "with a grandchild" : "program alone";
    TempDir dir;
    const std::string copy = dir.path() + "stdout.tmp", grandchildPid = dir.path() + "grandchild";
    std::vector<std::string> args = {"--stdout-copy", copy, "--", TEST_CHILD, "out", "\r 10%\r 20%"};
    if (grandchild) args.insert(args.end(), {"grandchild", grandchildPid});
    args.insert(args.end(), {"out", "100%", "exit", "4"});
    TonvikRunCopy run(args);
    ASSERT_GT(run.pid(), 0);
    EXPECT_TRUE(WaitUntil([&] { return run.ended().has_value(); })) << label;
    ASSERT_TRUE(run.ended()) << label;
    EXPECT_TRUE(WIFEXITED(*run.ended()) && WEXITSTATUS(*run.ended()) == 4) << label;
    const std::string all = "\r 10%\r 20%\n100%\n";
    EXPECT_EQ(ReadFile(copy), all) << label;
    EXPECT_TRUE(WaitUntil([&] { return run.terminal() == all; })) << label << ": " << run.terminal();
    if (grandchild) {
      const pid_t left = PidFrom(grandchildPid);
      ASSERT_GT(left, 0);
      EXPECT_FALSE(ProcessGone(left)) << "still holding the pipe when the end was told";
      ::kill(left, SIGKILL);
    }
  }
}

TEST(StdoutCopy, TonvikRunStopsItsProgramWhileCopying) {
  TempDir dir;
  const std::string copy = dir.path() + "stdout.tmp", pidFile = dir.path() + "pid";
  TonvikRunCopy run({"--grace", "500", "--stdout-copy", copy, "--", TEST_CHILD, "ignore-term", "out", " 42%", "pid",
                     pidFile, "sleep", "60000"});
  ASSERT_GT(run.pid(), 0);
  EXPECT_TRUE(WaitUntil([&] { return ReadFile(copy) == " 42%\n" && run.terminal() == " 42%\n"; }));
  const pid_t program = PidFrom(pidFile);
  ASSERT_GT(program, 0);
  // As the launcher's stop reaches it when the terminal goes.
  ::kill(run.pid(), SIGTERM);
  EXPECT_TRUE(WaitUntil([&] { return run.ended().has_value(); }));
  ASSERT_TRUE(run.ended());
  EXPECT_TRUE(WIFSIGNALED(*run.ended()) && WTERMSIG(*run.ended()) == SIGKILL) << "killed after the grace";
  EXPECT_TRUE(WaitUntil([&] { return ProcessGone(program); }));
}

TEST(StdoutCopy, TonvikRunKeepsCopyingWhenTheTerminalHasGone) {
  TempDir dir;
  const std::string copy = dir.path() + "stdout.tmp";
  // The terminal is closed while the program sleeps, before its last line.
  TonvikRunCopy run({"--stdout-copy", copy, "--", TEST_CHILD, "out", "first", "sleep", "1500", "out", "last"});
  ASSERT_GT(run.pid(), 0);
  EXPECT_TRUE(WaitUntil([&] { return run.terminal() == "first\n"; }));
  run.closeTerminal();
  EXPECT_TRUE(WaitUntil([&] { return run.ended().has_value(); })) << "tonvik-run lives on without its terminal";
  ASSERT_TRUE(run.ended());
  EXPECT_TRUE(WIFEXITED(*run.ended()) && WEXITSTATUS(*run.ended()) == 0);
  EXPECT_EQ(ReadFile(copy), "first\nlast\n");
}

TEST(StdoutCopy, TonvikRunWithTheCopyBlockedShowsTheOutputAndRunsToItsEnd) {
  for (const BlockedCopy& c : kBlockedCopies) {
    TempDir dir;
    const std::string copy = blockedPath(dir, c);
    c.block(copy);
    TonvikRunCopy run({"--stdout-copy", copy, "--", TEST_CHILD, "out", " 42%", "exit", "2"});
    ASSERT_GT(run.pid(), 0) << c.label;
    EXPECT_TRUE(WaitUntil([&] { return run.ended().has_value(); })) << c.label;
    ASSERT_TRUE(run.ended()) << c.label;
    EXPECT_TRUE(WIFEXITED(*run.ended()) && WEXITSTATUS(*run.ended()) == 2) << c.label;
    EXPECT_TRUE(WaitUntil([&] { return run.terminal() == " 42%\n"; })) << c.label << ": " << run.terminal();
  }
}

TEST(StdoutCopy, WindowedSessionCopiesWhatItsTerminalShows) {
  test::VirtualDisplay display;
  if (!display.ready()) GTEST_SKIP() << "needs Xvfb and xterm";
  TempDir dir;
  RecordingMessages messages;
  SessionLauncher launcher(messages, launcherOptions(true));
  const std::string copy = dir.path() + "stdout.tmp", pidFile = dir.path() + "pid";
  const auto start = launcher.StartEncoderSession(
      childCopying({"pid", pidFile, "out", " 42%", "sleep", "60000"}, copy), "t", false, true);
  ASSERT_NE(start.session, 0);
  const pid_t program = PidFrom(pidFile);
  ASSERT_GT(program, 0);
  EXPECT_EQ(test::NameOf(test::ParentOf(program)), "tonvik-run") << "in a terminal window";
  EXPECT_TRUE(WaitUntil([&] { return ReadFile(copy) == " 42%\n"; })) << ReadFile(copy);
  launcher.StopSession(start.session);
  EXPECT_TRUE(WaitUntil([&] { return launcher.SessionEnded(start.session); }));
  EXPECT_EQ(launcher.SessionSignal(start.session), SIGTERM);
  EXPECT_TRUE(messages.texts().empty());
}

}  // namespace
}  // namespace tonvik
