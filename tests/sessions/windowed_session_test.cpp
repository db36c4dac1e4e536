#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "sessions/report_files.h"
#include "sessions/run_reports.h"
#include "sessions/session_launcher.h"
#include "sessions/terminal_window.h"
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

TEST(TerminalWindow, CommandLinePutsTheHelperAndProgramAfterTheOptions) {
  struct Case {
    WindowRequest window;
    std::vector<std::string> options;
  };
  const Case cases[] = {
      {{"Compressing file: a.wav", false, false}, {}},
      {{"Compressing file: a.wav", false, true}, {"-iconic"}},
      {{"Compressing file: a.wav", true, false}, {"-fullscreen"}},
      {{"Compressing file: a.wav", true, true}, {"-fullscreen", "-iconic"}},
  };
  const HelperRequest helper{"/opt/tonvik-run", std::chrono::milliseconds(1500), "/usr/bin/l3enc",
                             {"in put.wav", "$(x)"}, "/o f", "/e;f", true};
  for (const Case& c : cases) {
    std::vector<std::string> expected = {"/usr/bin/xterm", "+hold", "-T", c.window.title, "-n", c.window.title};
    expected.insert(expected.end(), c.options.begin(), c.options.end());
    expected.insert(expected.end(), {"-e", "/opt/tonvik-run", "--status-fd", "3", "--grace", "1500", "--idle",
                                     "--stdout", "/o f", "--stderr", "/e;f", "--", "/usr/bin/l3enc", "in put.wav",
                                     "$(x)"});
    EXPECT_EQ(TerminalCommandLine("/usr/bin/xterm", c.window, helper), expected);
  }
  const auto noStdout =
      TerminalCommandLine("xterm", {"t", false, false}, {"h", std::chrono::milliseconds(2000), "p", {}, "", "/e"});
  EXPECT_EQ(noStdout, (std::vector<std::string>{"xterm", "+hold", "-T", "t", "-n", "t", "-e", "h", "--status-fd", "3",
                                                "--grace", "2000", "--stderr", "/e", "--", "p"}));
}

TEST(TerminalWindow, NoDisplayMeansNoWindow) {
  EXPECT_EQ(FindTerminal("/usr/bin:/bin", nullptr), std::nullopt);
  EXPECT_EQ(FindTerminal("/usr/bin:/bin", ""), std::nullopt);
  EXPECT_EQ(FindTerminal("/nowhere", ":0"), std::nullopt);
}

SessionLauncherOptions windowOptions() {
  SessionLauncherOptions options;
  options.exeDir = fs::path(TEST_CHILD).parent_path().string() + "/";
  options.helperPath = TONVIK_RUN;
  options.stopGrace = std::chrono::milliseconds(1000);
  return options;
}

SessionCommand child(std::vector<std::string> steps, const std::string& out = {}, const std::string& err = {}) {
  return {TEST_CHILD, std::move(steps), out, err, "/C tonvik-test-child"};
}

// The terminal the program runs in: the nearest xterm above it, or 0.
pid_t terminalAbove(pid_t program) {
  for (pid_t pid = ParentOf(program); pid > 1; pid = ParentOf(pid))
    if (NameOf(pid) == "xterm") return pid;
  return 0;
}

class WindowedSession : public ::testing::Test {
protected:
  void SetUp() override {
    if (!display.ready()) GTEST_SKIP() << "needs Xvfb and xterm";
  }
  VirtualDisplay display;
  TempDir dir;
  RecordingMessages messages;
};

TEST_F(WindowedSession, RunsInATerminalWithItsOutputRedirected) {
  SessionLauncher launcher(messages, windowOptions());
  const std::string out = dir.path() + "out", err = dir.path() + "stderr.tmp", pidFile = dir.path() + "pid";
  test::WriteFile(err, "old report, much longer than the new one\n");
  const auto start = launcher.StartEncoderSession(
      child({"pid", pidFile, "out", "console", "err", "Thank you", "sleep", "60000"}, out, err),
      "Compressing file: song.wav", false, true);
  ASSERT_NE(start.session, 0) << (messages.texts().empty() ? "" : messages.texts()[0]);
  const pid_t program = PidFrom(pidFile);
  ASSERT_GT(program, 0);
  EXPECT_EQ(start.pid, program);
  const pid_t helper = ParentOf(program);
  EXPECT_EQ(NameOf(helper), "tonvik-run") << "tonvik-run stays the program's parent";
  EXPECT_EQ(NameOf(ParentOf(helper)), "xterm") << "inside the terminal";
  EXPECT_EQ(::getpgid(program), program) << "a process group of its own";
  EXPECT_EQ(test::TerminalForegroundGroupOf(program), program) << "which holds the terminal, for Ctrl-C";
  EXPECT_TRUE(WaitUntil([&] { return ReadFile(err) == "Thank you\n"; }));
  EXPECT_TRUE(WaitUntil([&] { return ReadFile(out) == "console\n"; }));

  launcher.StopSession(start.session);
  EXPECT_TRUE(WaitUntil([&] { return launcher.SessionEnded(start.session); }));
  EXPECT_TRUE(ProcessGone(program));
  EXPECT_EQ(launcher.SessionSignal(start.session), SIGTERM);
  EXPECT_TRUE(messages.texts().empty());
}

TEST_F(WindowedSession, ProgramDeafToHangUpAndTerminationIsEndedWithItsTerminal) {
  enum class Ending { StopSession, TerminalKilled, LauncherGone };
  for (const Ending ending : {Ending::StopSession, Ending::TerminalKilled, Ending::LauncherGone}) {
    const std::string label = "ending " + std::to_string(static_cast<int>(ending));
    const std::string pidFile = dir.path() + "pid" + std::to_string(static_cast<int>(ending));
    auto launcher = std::make_unique<SessionLauncher>(messages, windowOptions());
    const auto start = launcher->StartEncoderSession(
        child({"ignore-hup", "ignore-term", "pid", pidFile, "sleep", "60000"}), "t", false, true);
    ASSERT_NE(start.session, 0) << label;
    const pid_t program = PidFrom(pidFile);
    ASSERT_GT(program, 0) << label;
    const pid_t terminal = terminalAbove(program);
    ASSERT_GT(terminal, 0) << label;

    if (ending == Ending::LauncherGone) {
      launcher.reset();
      EXPECT_TRUE(WaitUntil([&] { return ProcessGone(program); })) << label;
      continue;
    }
    if (ending == Ending::StopSession)
      launcher->StopSession(start.session);
    else
      ::kill(terminal, SIGKILL);
    // Until the program has gone, its session has not ended.
    bool endedEarly = false;
    EXPECT_TRUE(WaitUntil([&] {
      const bool alive = !ProcessGone(program);
      const bool ended = launcher->SessionEnded(start.session);
      endedEarly = endedEarly || (ended && alive);
      return ended;
    })) << label;
    EXPECT_FALSE(endedEarly) << label;
    EXPECT_TRUE(ProcessGone(program)) << label;
    EXPECT_EQ(launcher->SessionSignal(start.session), SIGKILL) << label << ": killed after the grace";
  }
  EXPECT_TRUE(messages.texts().empty());
}

TEST_F(WindowedSession, ProgramEndsWhenTonvikDies) {
  const std::string pidFile = dir.path() + "pid";
  const pid_t tonvik = ::fork();
  ASSERT_GE(tonvik, 0);
  if (tonvik == 0) {
    RecordingMessages quiet;
    SessionLauncher launcher(quiet, windowOptions());
    launcher.StartEncoderSession(child({"ignore-hup", "ignore-term", "pid", pidFile, "sleep", "60000"}), "t", false,
                                 true);
    WaitUntil([&] { return fs::exists(pidFile) && !ReadFile(pidFile).empty(); });
    ::_exit(0);
  }
  ::waitpid(tonvik, nullptr, 0);
  const pid_t program = PidFrom(pidFile);
  ASSERT_GT(program, 0);
  EXPECT_TRUE(WaitUntil([&] { return ProcessGone(program); }));
}

// True once no terminal started by this process is left.
bool noTerminalLeft() {
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = std::stoi(name);
    if (ParentOf(pid) == ::getpid() && NameOf(pid) == "xterm" && !ProcessGone(pid)) return false;
  }
  return true;
}

TEST_F(WindowedSession, DisplayThatCannotShowTheWindowGivesASessionWithoutOne) {
  enum class Display { Dead, Hung };
  for (const Display kind : {Display::Dead, Display::Hung}) {
    const std::string label = kind == Display::Dead ? "no server" : "a hung server";
    SessionLauncherOptions options = windowOptions();
    options.windowStartLimit = std::chrono::milliseconds(3000);
    const std::string keptDisplay = std::getenv("DISPLAY");
    if (kind == Display::Dead) ::setenv("DISPLAY", test::UnusedDisplayName().c_str(), 1);
    if (kind == Display::Hung) display.hang();
    const std::string pidFile = dir.path() + label, err = dir.path() + "stderr.tmp";
    {
      SessionLauncher launcher(messages, options);
      const auto start = launcher.StartEncoderSession(child({"pid", pidFile, "err", "done", "sleep", "60000"}, {}, err),
                                                      "t", false, true);
      ASSERT_NE(start.session, 0) << label;
      const pid_t program = PidFrom(pidFile);
      ASSERT_GT(program, 0) << label;
      EXPECT_EQ(ParentOf(program), ::getpid()) << label << ": run without a window";
      EXPECT_TRUE(WaitUntil([&] { return ReadFile(err) == "done\n"; })) << label;
      EXPECT_TRUE(WaitUntil(noTerminalLeft)) << label << ": the terminal that never came up is gone";
      launcher.StopSession(start.session);
      EXPECT_TRUE(WaitUntil([&] { return launcher.SessionEnded(start.session); })) << label;
    }
    ::setenv("DISPLAY", keptDisplay.c_str(), 1);
  }
  EXPECT_TRUE(messages.texts().empty());
}

// This process's children, zombies included.
std::vector<pid_t> ourChildren() {
  std::vector<pid_t> children;
  for (const pid_t pid : test::AllProcessIds())
    if (const auto stat = test::ReadProcStat(pid); stat && stat->parent == ::getpid()) children.push_back(pid);
  return children;
}

bool noZombieChild() {
  for (const pid_t pid : ourChildren())
    if (const auto stat = test::ReadProcStat(pid); stat && stat->state == 'Z') return false;
  return true;
}

// A caller may learn of the end from the launcher's notice, or not at all
// for a while: its terminal must not wait for the next probe or start to
// be reaped.
TEST_F(WindowedSession, TerminalIsReapedWhenItEndsWithoutAnotherCall) {
  enum class Ending { RunsOut, Stopped };
  for (const Ending ending : {Ending::RunsOut, Ending::Stopped}) {
    const std::string label = ending == Ending::RunsOut ? "run to its end" : "stopped";
    SessionLauncher launcher(messages, windowOptions());
    const auto start = launcher.StartEncoderSession(
        child(ending == Ending::RunsOut ? std::vector<std::string>{"sleep", "500"}
                                        : std::vector<std::string>{"ignore-hup", "ignore-term", "sleep", "60000"}),
        "t", false, true);
    ASSERT_NE(start.session, 0) << label;
    // Its report of the start has come, so the terminal is still there,
    // if maybe a zombie already.
    pid_t terminal = 0;
    for (const pid_t pid : ourChildren())
      if (NameOf(pid) == "xterm") terminal = pid;
    ASSERT_GT(terminal, 0) << label;
    if (ending == Ending::Stopped) launcher.StopSession(start.session);

    EXPECT_TRUE(WaitUntil([&] { return ProcessGone(start.pid) && ProcessGone(terminal); }, std::chrono::seconds(60)))
        << label;
    EXPECT_TRUE(WaitUntil(noZombieChild, std::chrono::seconds(60))) << label << ": a child of ours left a zombie";
    EXPECT_TRUE(launcher.SessionEnded(start.session)) << label;
  }
  EXPECT_TRUE(messages.texts().empty());
}

// tonvik-run run by hand, with a pipe for its reports, as the terminal
// would run it.
std::vector<RunReport> runHelper(const std::vector<std::string>& args, int* exitStatus) {
  int ends[2];
  if (::pipe(ends) != 0) return {};
  const pid_t helper = ::fork();
  if (helper == 0) {
    // Not the terminal this test may run in: the program would take it.
    const int null = ::open("/dev/null", O_RDONLY);
    ::dup2(null, STDIN_FILENO);
    test::ExecTonvikRun(ends[1], args);
  }
  ::close(ends[1]);
  std::vector<RunReport> reports;
  RunReport report;
  while (::read(ends[0], &report, sizeof report) == static_cast<ssize_t>(sizeof report)) reports.push_back(report);
  ::close(ends[0]);
  ::waitpid(helper, exitStatus, 0);
  return reports;
}

TEST(TonvikRun, ReportFileThatCannotBeWrittenIsToldAndTheProgramNeverRuns) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir.path() + "fifo").c_str(), 0600), 0);
  struct Case {
    std::string option;
    std::string file;
    RunReportKind kind;
    int error;
  };
  const Case cases[] = {
      {"--stderr", dir.path() + "fifo", RunReportKind::StderrFileFailed, kNotRegularFile},
      {"--stdout", dir.path() + "missing/LeechOut.tmp", RunReportKind::StdoutFileFailed, ENOENT},
  };
  const std::string ran = dir.path() + "ran";
  for (const Case& c : cases) {
    int status = 0;
    const auto reports = runHelper({c.option, c.file, "--", TEST_CHILD, "pid", ran}, &status);
    ASSERT_EQ(reports.size(), 1u) << c.file;
    EXPECT_EQ(reports[0].kind, c.kind) << c.file;
    EXPECT_EQ(reports[0].value, c.error) << c.file;
    EXPECT_FALSE(fs::exists(ran)) << c.file;
  }
}

TEST(TonvikRun, TellsTheStartAndTheEndOfItsProgram) {
  TempDir dir;
  int status = 0;
  const auto reports = runHelper({"--", TEST_CHILD, "pid", dir.path() + "pid", "exit", "5"}, &status);
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].kind, RunReportKind::Started);
  EXPECT_EQ(std::to_string(reports[0].value), ReadFile(dir.path() + "pid"));
  EXPECT_EQ(reports[1].kind, RunReportKind::Ended);
  EXPECT_TRUE(WIFEXITED(reports[1].value));
  EXPECT_EQ(WEXITSTATUS(reports[1].value), 5);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 5);
}

}  // namespace
}  // namespace tonvik
