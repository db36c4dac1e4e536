// The copy of a session's standard output that its progress line and its
// session window are read from, with and without a display. A copy file
// that cannot be had must never stop the job nor show a word.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "sessions/session_launcher.h"
#include "tests/launcher_beside.h"
#include "tests/recording_messages.h"
#include "tests/sessions/process_probes.h"
#include "tests/sessions/virtual_display.h"
#include "tests/temp_dir.h"
#include "tests/wait_until.h"

namespace tonvik {
namespace {

namespace fs = std::filesystem;
using test::PidFrom;
using test::ReadFile;
using test::RecordingMessages;
using test::TempDir;
using test::WaitUntil;

SessionLauncherOptions launcherOptions() { return test::LauncherBeside(TEST_CHILD, std::chrono::milliseconds(1000)); }

// The steps are the child program's script, run in order: "out" prints its argument and a newline,
// "pid" writes the process id to a file. With `out` left empty no stdout file is named, so the
// output can go to the copy.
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
// The directory cannot be opened for writing, and a plain open of the FIFO for writing would wait
// for a reader that never comes. The third entry does nothing because its path already lies in a
// directory nobody creates.
const BlockedCopy kBlockedCopies[] = {
    {"a directory", [](const std::string& path) { fs::create_directory(path); }},
    {"a FIFO nobody reads", [](const std::string& path) { ::mkfifo(path.c_str(), 0600); }},
    {"a missing directory", [](const std::string&) {}},
};
// The choice hangs on the label's exact text, so a reworded label in the table must be changed
// here too. It gives "gone/stdout.tmp" for the missing directory and "stdout.tmp" for the others.
std::string blockedPath(const TempDir& dir, const BlockedCopy& c) {
  return dir.path() + (std::string(c.label) == "a missing directory" ? "gone/stdout.tmp" : "stdout.tmp");
}

TEST(StdoutCopy, DirectSessionWritesItsOutputToTheCopy) {
  TempDir dir;
  RecordingMessages messages;
  SessionLauncher launcher(messages, launcherOptions());
  const std::string copy = dir.path() + "stdout.tmp", pidFile = dir.path() + "pid";
  // The old text is longer than the five bytes of " 42%\n", so a copy overwritten without being
  // emptied first would keep a tail and fail the exact comparison.
  test::WriteFile(copy, "an older run's progress, longer than this one\n");
  // The last two arguments are full screen and background.
  const auto start = launcher.StartEncoderSession(
      childCopying({"out", " 42%", "pid", pidFile, "sleep", "60000"}, copy), "t", false, true);
  ASSERT_NE(start.session, 0);
  // Read while the job runs, as the window's progress row reads it.
  EXPECT_TRUE(WaitUntil([&] { return ReadFile(copy) == " 42%\n"; })) << ReadFile(copy);
  // The child would sleep for a minute, so it has to be stopped, and the end is then polled for.
  launcher.StopSession(start.session);
  EXPECT_TRUE(WaitUntil([&] { return launcher.SessionEnded(start.session); }));
  EXPECT_TRUE(messages.texts().empty());
}

TEST(StdoutCopy, StdoutFileTakesTheOutputAndTheCopyIsLeftAlone) {
  TempDir dir;
  RecordingMessages messages;
  SessionLauncher launcher(messages, launcherOptions());
  const std::string copy = dir.path() + "stdout.tmp", out = dir.path() + "LeechOut.tmp";
  const auto start = launcher.StartEncoderSession(childCopying({"out", "listing"}, copy, out), "t", false, true);
  ASSERT_NE(start.session, 0);
  // Both files are looked at only after the end, when the output is complete and a copy made late
  // would show too.
  EXPECT_TRUE(WaitUntil([&] { return launcher.SessionEnded(start.session); }));
  EXPECT_EQ(ReadFile(out), "listing\n");
  EXPECT_FALSE(fs::exists(copy));
}

// The child prints before it writes its pid, so a pid in the file proves that printing neither
// blocked nor killed it.
TEST(StdoutCopy, DirectSessionWithTheCopyBlockedRunsToItsEndUntold) {
  for (const BlockedCopy& c : kBlockedCopies) {
    TempDir dir;
    RecordingMessages messages;
    SessionLauncher launcher(messages, launcherOptions());
    const std::string copy = blockedPath(dir, c), pidFile = dir.path() + "pid";
    c.block(copy);
    const auto start =
        launcher.StartEncoderSession(childCopying({"out", " 42%", "pid", pidFile, "exit", "3"}, copy), "t", false, true);
    ASSERT_NE(start.session, 0) << c.label;
    EXPECT_TRUE(WaitUntil([&] { return launcher.SessionEnded(start.session); })) << c.label;
    EXPECT_GT(PidFrom(pidFile), 0) << c.label << ": the job ran";
    // Zero means no signal ended the job: it left by its own exit, even with status 3, and not
    // through a broken pipe.
    EXPECT_EQ(launcher.SessionSignal(start.session), 0) << c.label;
    EXPECT_TRUE(messages.texts().empty()) << c.label;
  }
}

TEST(StdoutCopy, SessionUnderADisplayWritesItsOutputToTheCopy) {
  // Declared first so that it goes last: DISPLAY names the server for as long as the launcher
  // lives.
  test::VirtualDisplay display;
  if (!display.ready()) GTEST_SKIP() << "needs Xvfb";
  TempDir dir;
  RecordingMessages messages;
  SessionLauncher launcher(messages, launcherOptions());
  const std::string copy = dir.path() + "stdout.tmp", pidFile = dir.path() + "pid";
  const auto start = launcher.StartEncoderSession(
      childCopying({"pid", pidFile, "out", " 42%", "sleep", "60000"}, copy), "t", false, true);
  ASSERT_NE(start.session, 0);
  const pid_t program = PidFrom(pidFile);
  ASSERT_GT(program, 0);
  EXPECT_EQ(test::ParentOf(program), ::getpid()) << "the launcher's own child";
  EXPECT_TRUE(WaitUntil([&] { return ReadFile(copy) == " 42%\n"; })) << ReadFile(copy);
  launcher.StopSession(start.session);
  EXPECT_TRUE(WaitUntil([&] { return launcher.SessionEnded(start.session); }));
  // The child does not ignore SIGTERM, so the stop must end it without going on to SIGKILL.
  EXPECT_EQ(launcher.SessionSignal(start.session), SIGTERM);
  EXPECT_TRUE(messages.texts().empty());
}

}  // namespace
}  // namespace tonvik
