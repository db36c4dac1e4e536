/*
 * Runs the launcher against real processes and checks what they leave behind: pid files, report
 * files, messages and the RunStopped flag. Most tests script the child program with a list of
 * steps, start it as an encoder or Leech session, then poll SessionEnded, since a session ends on
 * its own time. Where a step writes a file, the test reads it to know how far the child has got
 * before it goes on. Failed starts are judged by session number 0 and the exact text shown. Two
 * tests fork, to act as another user or to die without cleaning up.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "sessions/session_launcher.h"
#include "sessions/stop_flags.h"
#include "tests/launcher_beside.h"
#include "tests/recording_messages.h"
#include "tests/sessions/process_probes.h"
#include "tests/temp_dir.h"
#include "tests/wait_until.h"

namespace tonvik {
namespace {

using test::PidFrom;
using test::ProcessGone;
using test::ReadFile;
using test::RecordingMessages;
using test::TempDir;
using test::WaitUntil;
using test::WriteFile;
namespace fs = std::filesystem;

SessionLauncherOptions testOptions() { return test::LauncherBeside(TEST_CHILD, std::chrono::milliseconds(300)); }

// An empty out or err means that stream has no report file; most tests leave both empty.
SessionCommand child(std::vector<std::string> steps, const std::string& out = {}, const std::string& err = {}) {
  return {TEST_CHILD, std::move(steps), out, err, "/C tonvik-test-child"};
}

// Existence alone is not enough: the child creates the file before it writes the pid, so a reader
// could find it empty.
bool fileHasText(const std::string& path) {
  return fs::exists(path) && !ReadFile(path).empty();
}

class SessionLauncherTest : public ::testing::Test {
protected:
  // A failed encoder start sets this process-wide flag, so it is cleared to keep one test's
  // failure out of the next.
  void SetUp() override { RunStopped = false; }
  TempDir dir;
  RecordingMessages messages;
};

TEST_F(SessionLauncherTest, RunningSessionIsProbedStoppedAndThenEnded) {
  SessionLauncher launcher(messages, testOptions());
  // The pid step runs before the sleep, so the file shows that the program itself is running, and
  // its number must match the pid the launcher reports.
  const auto start = launcher.StartEncoderSession(child({"pid", dir.path() + "pid", "sleep", "60000"}),
                                                  "Compressing file: a.wav", false, false);
  ASSERT_NE(start.session, 0);
  EXPECT_EQ(PidFrom(dir.path() + "pid"), start.pid);
  EXPECT_FALSE(launcher.SessionEnded(start.session));
  // A group id equal to the pid means the program leads its own group, so a signal sent to that
  // group does not reach the test process.
  EXPECT_EQ(::getpgid(start.pid), start.pid) << "a process group of its own";
  EXPECT_EQ(::getsid(start.pid), start.pid) << "a session of its own";

  launcher.StopSession(start.session);
  // The end is polled for, as the process may take a moment to die after the stop request.
  EXPECT_TRUE(WaitUntil([&] { return launcher.SessionEnded(start.session); }));
  EXPECT_TRUE(ProcessGone(start.pid));
  EXPECT_TRUE(messages.shown().empty());
}

TEST_F(SessionLauncherTest, FinishedProgramIsEndedAndItsOutputIsInTheFilesAlone) {
  const std::string out = dir.path() + "LeechOut.tmp", err = dir.path() + "LeechErr.tmp";
  // Old content far longer than the new: if a start failed to empty the file, the tail of the
  // 10000 letters would follow the new lines.
  WriteFile(out, std::string(10000, 'o'));
  WriteFile(err, std::string(10000, 'e'));
  SessionLauncher launcher(messages, testOptions());
  const std::uint16_t session =
      launcher.StartLeechSession(child({"out", "listing", "err", "trouble", "out", "more"}, out, err), "Leech");
  ASSERT_NE(session, 0);
  EXPECT_TRUE(WaitUntil([&] { return launcher.SessionEnded(session); }));
  EXPECT_EQ(ReadFile(out), "listing\nmore\n");
  EXPECT_EQ(ReadFile(err), "trouble\n");

  // Without a stdout file the output goes nowhere, and stderr still lands.
  const auto encoder = launcher.StartEncoderSession(child({"out", "progress", "err", "bye"}, {}, err), "t", false, true);
  ASSERT_NE(encoder.session, 0);
  EXPECT_TRUE(WaitUntil([&] { return launcher.SessionEnded(encoder.session); }));
  // The same file held "trouble" from the Leech session, so finding only "bye" shows that a second
  // start empties it again.
  EXPECT_EQ(ReadFile(err), "bye\n");
  EXPECT_TRUE(messages.shown().empty());
}

TEST_F(SessionLauncherTest, FailedStartShowsItsMessageAndGivesNoSession) {
  // A regular file used as a directory, as in plain/l3enc, gives ENOTDIR, while a script without
  // execute permission gives EACCES. Together with a missing name, which gives ENOENT, they cover
  // the three kinds of failed execution.
  WriteFile(dir.path() + "plain", "");
  WriteFile(dir.path() + "not-executable", "#!/bin/sh\n");
  const std::string enoent = std::to_string(ENOENT), enotdir = std::to_string(ENOTDIR);
  struct Case {
    bool encoder;
    std::string program;
    std::string stderrFile;
    std::string expected;
  };
  const std::string params = "/C the command text";
  // ENOENT and ENOTDIR get a wording of their own that differs between encoder and Leech; EACCES
  // falls to a general text with just the number, the same for both. In the report file case the
  // program is fine and the directory for stderr is missing.
  const Case cases[] = {
      {true, "tonvik-no-such-program", "",
       "Error\n\r" + params + "\n\rCan not execute encoder!\n\rError code: " + enoent + " - File Not Found"},
      {true, dir.path() + "missing-dir/l3enc", "",
       "Error\n\r" + params + "\n\rCan not execute encoder!\n\rError code: " + enoent + " - File Not Found"},
      {true, dir.path() + "plain/l3enc", "",
       "Error\n\r" + params + "\n\rCan not execute encoder!\n\rError code: " + enotdir + " - Path Not Found"},
      {true, dir.path() + "not-executable", "", "!! Error !!\n\r" + params + "\n\rError Code: " + std::to_string(EACCES)},
      {true, TEST_CHILD, dir.path() + "missing-dir/stderr.tmp",
       "Cannot write report file " + dir.path() + "missing-dir/stderr.tmp: No such file or directory"},
      {false, "tonvik-no-such-program", "",
       "Error !!  Cannot execute Leech!\n\r" + params + "\n\rError code: " + enoent + " - File Not Found"},
      {false, dir.path() + "plain/leech", "",
       "Error !!  Cannot execute Leech!\n\r" + params + "\n\rError code: " + enotdir + " - Path Not Found"},
      {false, dir.path() + "not-executable", "", "!! Error !!\n\r" + params + "\n\rError Code: " + std::to_string(EACCES)},
  };
  SessionLauncher launcher(messages, testOptions());
  for (const Case& c : cases) {
    // Reset for each case, because an encoder case leaves the flag set and a Leech case after it
    // must find it still false.
    RunStopped = false;
    // Messages and launcher are new for each case, so the count of one below is that case's own.
    RecordingMessages caseMessages;
    SessionLauncher caseLauncher(caseMessages, testOptions());
    const SessionCommand command{c.program, {"x"}, {}, c.stderrFile, params};
    const std::uint16_t session = c.encoder ? caseLauncher.StartEncoderSession(command, "t", false, false).session
                                            : caseLauncher.StartLeechSession(command, "t");
    EXPECT_EQ(session, 0) << c.program;
    // Number 0 counts as ended, so a caller that polls after a failed start does not wait forever.
    EXPECT_TRUE(caseLauncher.SessionEnded(session));
    const auto shown = caseMessages.shown();
    ASSERT_EQ(shown.size(), 1u) << c.program;
    EXPECT_EQ(shown[0].text, c.expected);
    EXPECT_FALSE(shown[0].question);
    // The encoder's run must already be stopped when the box appears.
    EXPECT_EQ(shown[0].runStoppedThen, c.encoder) << c.program;
    // A failed Leech start must leave the flag alone; it stops no encoder run.
    EXPECT_EQ(RunStopped.load(), c.encoder);
  }
}

TEST_F(SessionLauncherTest, FailureMessageIsCutAt255Characters) {
  SessionLauncher launcher(messages, testOptions());
  const SessionCommand command{"tonvik-no-such-program", {}, {}, {}, "/C " + std::string(400, 'x')};
  launcher.StartLeechSession(command, "t");
  ASSERT_EQ(messages.texts().size(), 1u);
  // The heading with its line break takes 33 characters and "/C " another 3, so 219 of the 400
  // letters fit and the error code line is lost altogether.
  EXPECT_EQ(messages.texts()[0], ("Error !!  Cannot execute Leech!\n\r/C " + std::string(400, 'x')).substr(0, 255));
}

// The outcome of one start: hung is set when it did not return within the time allowed, whatever
// session it gave later.
struct Attempt {
  std::uint16_t session = 0;
  bool hung = false;
};

// Runs the start on a thread of its own, so a start stuck on a FIFO fails
// the test instead of hanging it: a reader then comes, and the stuck open
// goes on.
Attempt startUnlessItHangs(const std::function<std::uint16_t()>& start, const std::string& fifo) {
  // Only this flag is shared while the thread runs. The session number is written before it is set
  // and is read by callers after the join, so it needs no lock.
  std::atomic<bool> done{false};
  Attempt attempt;
  std::thread starter([&] {
    attempt.session = start();
    done = true;
  });
  attempt.hung = !WaitUntil([&] { return done.load(); }, std::chrono::seconds(10));
  // Opening the read end without blocking succeeds even with no writer, and it releases a writer
  // stuck in open. It must come before the join, which would otherwise wait forever, and stay open
  // until the starter has finished.
  const int reader = attempt.hung ? ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK) : -1;
  starter.join();
  if (reader >= 0) ::close(reader);
  return attempt;
}

// Tries four unusable paths in three roles each, twelve starts in all. Each must fail at once,
// name the file and the reason, and leave the program unstarted.
TEST_F(SessionLauncherTest, ReportFileThatCannotBeWrittenIsNamedAndNothingWaitsForIt) {
  fs::create_directory(dir.path() + "a-directory");
  ASSERT_EQ(::mkfifo((dir.path() + "unread-fifo").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((dir.path() + "read-fifo").c_str(), 0600), 0);
  // Gives one FIFO a reader, so opening it for writing would succeed. It must still be refused,
  // which shows that the kind of file is checked and not just whether the open works.
  const int reader = ::open((dir.path() + "read-fifo").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  struct Case {
    std::string file;
    std::string reason;
  };
  const Case cases[] = {
      {dir.path() + "missing-dir/LeechOut.tmp", "No such file or directory"},
      {dir.path() + "a-directory", "Is a directory"},
      {dir.path() + "unread-fifo", "Not a regular file"},
      {dir.path() + "read-fifo", "Not a regular file"},
  };
  enum class Start { EncoderStderr, LeechStdout, LeechStderr };
  // One path serves all twelve starts: the child would create it as its first step, so its absence
  // shows that the program did not run.
  const std::string ran = dir.path() + "ran";
  for (const Case& c : cases) {
    for (const Start kind : {Start::EncoderStderr, Start::LeechStdout, Start::LeechStderr}) {
      RunStopped = false;
      RecordingMessages caseMessages;
      SessionLauncher launcher(caseMessages, testOptions());
      // The path goes into the stdout field for one kind and into the stderr field for the other
      // two, with the other field left empty.
      const SessionCommand command = kind == Start::LeechStdout ? child({"pid", ran}, c.file, {})
                                                                : child({"pid", ran}, {}, c.file);
      const Attempt attempt = startUnlessItHangs(
          [&] {
            return kind == Start::EncoderStderr ? launcher.StartEncoderSession(command, "t", false, false).session
                                                : launcher.StartLeechSession(command, "t");
          },
          c.file);
      const std::string label = c.file + " as kind " + std::to_string(static_cast<int>(kind));
      EXPECT_FALSE(attempt.hung) << label;
      EXPECT_EQ(attempt.session, 0) << label;
      const auto shown = caseMessages.shown();
      ASSERT_EQ(shown.size(), 1u) << label;
      EXPECT_EQ(shown[0].text, "Cannot write report file " + c.file + ": " + c.reason);
      // As with a program that cannot run, only the encoder's failure stops the run, and it does
      // so before the message appears.
      EXPECT_EQ(shown[0].runStoppedThen, kind == Start::EncoderStderr) << label;
      EXPECT_FALSE(fs::exists(ran)) << label << ": the program never runs";
    }
  }
  ::close(reader);
}

TEST_F(SessionLauncherTest, ReportFileWithoutWritePermissionIsNamed) {
  // Root writes past permissions: the start is made by an unprivileged process.
  fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
  const std::string report = dir.path() + "stderr.tmp";
  WriteFile(report, "old report\n");
  fs::permissions(report, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // The user change cannot be taken back, so it is made in a forked process that reports through
  // its exit code. That process leaves by _exit, which skips the fixture's destructors; otherwise
  // it would remove the directory the parent still needs.
  const pid_t starter = ::fork();
  ASSERT_GE(starter, 0);
  if (starter == 0) {
    // The group goes first, since a process that has given up root may no longer change it. When
    // the tests already run as an ordinary user, the whole step is skipped.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
    RecordingMessages quiet;
    bool named = false;
    {
      // Kept in an inner block so that the launcher is destroyed before _exit, which runs no
      // destructors.
      SessionLauncher launcher(quiet, testOptions());
      const auto start = launcher.StartEncoderSession({"/bin/true", {}, {}, report, "/C true"}, "t", false, false);
      named = start.session == 0 &&
              quiet.texts() == std::vector<std::string>{"Cannot write report file " + report + ": Permission denied"};
    }
    ::_exit(named ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(starter, &status, 0), starter);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "2: could not become nobody, 1: not the message expected";
  // The old text must survive: a refused report file is neither emptied nor replaced.
  EXPECT_EQ(ReadFile(report), "old report\n");
}

TEST_F(SessionLauncherTest, ShellCharactersReachTheProgramAsTheyAre) {
  // Several arguments below would create this file if a shell read them, so its absence at the end
  // is the proof.
  const std::string trap = dir.path() + "ran";
  const std::vector<std::string> nasty = {
      "two words", "; touch " + trap, "$(touch " + trap + ")", "`touch " + trap + "`",
      "& touch " + trap, "| touch " + trap, "line\nbreak", "'single' \"double\"", "*", "> " + trap, ""};
  // The args step writes the whole argument list. The strings after its file name are then taken
  // as steps too, but none matches a known one, so the child passes over them.
  std::vector<std::string> steps = {"args", dir.path() + "args"};
  steps.insert(steps.end(), nasty.begin(), nasty.end());
  const std::string err = dir.path() + "err $(touch ran) & ;\n.tmp";

  SessionLauncher launcher(messages, testOptions());
  const auto start = launcher.StartEncoderSession(child(steps, {}, err), "t", false, false);
  ASSERT_NE(start.session, 0);
  ASSERT_TRUE(WaitUntil([&] { return launcher.SessionEnded(start.session); }));

  std::string expected;
  // Each argument ends in a NUL, as the child writes them, so the line break inside one and the
  // empty last one stay distinguishable. The list includes "args" and its file name.
  for (const auto& arg : steps) expected += arg + '\0';
  EXPECT_EQ(ReadFile(dir.path() + "args"), expected);
  EXPECT_TRUE(fs::exists(err)) << "the file name is used as it is";
  EXPECT_FALSE(fs::exists(trap)) << "nothing was run by a shell";
}

TEST_F(SessionLauncherTest, StopEndsTheWholeProcessGroup) {
  SessionLauncher launcher(messages, testOptions());
  const std::string grandchildPid = dir.path() + "grandchild";
  // The child forks a process that sleeps for 60 seconds and stays in the same group, so it would
  // outlast a stop aimed at the program alone.
  const auto start = launcher.StartLeechSession(child({"grandchild", grandchildPid, "sleep", "60000"}), "t");
  ASSERT_NE(start, 0);
  const pid_t grandchild = PidFrom(grandchildPid);
  launcher.StopSession(start);
  EXPECT_TRUE(WaitUntil([&] { return launcher.SessionEnded(start); }));
  // Waited for separately, because the session's end tells of the program and not of its
  // descendants.
  EXPECT_TRUE(WaitUntil([&] { return ProcessGone(grandchild); })) << "the program's own child is stopped too";
}

TEST_F(SessionLauncherTest, ProgramIgnoringTerminationIsKilledAfterTheGrace) {
  SessionLauncher launcher(messages, testOptions());
  const std::string pidFile = dir.path() + "pid";
  const auto start = launcher.StartEncoderSession(child({"ignore-term", "pid", pidFile, "sleep", "60000"}), "t",
                                                  false, false);
  ASSERT_NE(start.session, 0);
  // The pid is written only after SIGTERM is ignored, so reading it first ensures that the stop
  // below meets a program SIGTERM cannot end. Stopping sooner could kill it the easy way and prove
  // nothing.
  PidFrom(pidFile);
  launcher.StopSession(start.session);
  EXPECT_TRUE(WaitUntil([&] { return launcher.SessionEnded(start.session); }));
  EXPECT_TRUE(messages.shown().empty());
}

TEST_F(SessionLauncherTest, StoppingASessionThatIsGoneIsReported) {
  SessionLauncher launcher(messages, testOptions());
  const std::uint16_t finished = launcher.StartLeechSession(child({"exit", "0"}), "t");
  ASSERT_NE(finished, 0);
  ASSERT_TRUE(WaitUntil([&] { return launcher.SessionEnded(finished); }));

  const std::string expected = "Cannot stop it! Error: " + std::to_string(ESRCH);
  // A finished session, the number for no session and one not started here are treated alike: each
  // stop shows one ESRCH message, three in all, and each number still counts as ended.
  for (const std::uint16_t session : {finished, std::uint16_t{0}, std::uint16_t{777}}) {
    launcher.StopSession(session);
    EXPECT_TRUE(launcher.SessionEnded(session));
  }
  EXPECT_EQ(messages.texts(), std::vector<std::string>(3, expected));
}

TEST_F(SessionLauncherTest, IdentifiersWrapAroundAndSkipLiveSessions) {
  SessionLauncherOptions options = testOptions();
  // Starting two below the wrap makes three sessions enough to cross it: 65534, 65535, then 1,
  // with 0 left out.
  options.firstSessionId = 65534;
  SessionLauncher launcher(messages, options);
  std::vector<std::uint16_t> ids;
  for (int i = 0; i < 3; ++i)
    ids.push_back(launcher.StartLeechSession(child({"sleep", "60000"}), "t"));
  EXPECT_EQ(ids, (std::vector<std::uint16_t>{65534, 65535, 1}));
  for (const auto id : ids) EXPECT_FALSE(launcher.SessionEnded(id));
  for (const auto id : ids) launcher.StopSession(id);
}

TEST_F(SessionLauncherTest, SessionStartedFromAShortLivedThreadOutlivesIt) {
  SessionLauncher launcher(messages, testOptions());
  EncoderSessionStart start;
  // The worker fills in the result and the test reads it after the join, so the two never touch it
  // at once.
  std::thread worker([&] { start = launcher.StartEncoderSession(child({"sleep", "60000"}), "t", false, true); });
  worker.join();
  ASSERT_NE(start.session, 0);
  // Were the process tied to the worker thread, it would get its end
  // signal as the thread exits: give that signal time to arrive.
  EXPECT_FALSE(WaitUntil([&] { return launcher.SessionEnded(start.session); }, std::chrono::milliseconds(500)));
  launcher.StopSession(start.session);
}

TEST_F(SessionLauncherTest, SessionsEndWithTonvik) {
  const std::string orderly = dir.path() + "orderly", crashed = dir.path() + "crashed";
  {
    // The launcher's destructor is under test here: leaving this block has to end the program
    // without a StopSession call.
    SessionLauncher launcher(messages, testOptions());
    ASSERT_NE(launcher.StartLeechSession(child({"pid", orderly, "sleep", "60000"}), "t"), 0);
    // Waits for the child's pid, so the launcher goes away while the program is running and not
    // before it has started.
    PidFrom(orderly);
  }
  EXPECT_TRUE(ProcessGone(PidFrom(orderly))) << "stopped when the launcher goes";

  // A Tonvik that dies without cleaning up takes its sessions along.
  const pid_t tonvik = ::fork();
  ASSERT_GE(tonvik, 0);
  // The launcher is built after the fork, as threads of the parent do not exist in the child.
  // Leaving by _exit skips its destructor, so nothing there stops the session in an orderly way.
  if (tonvik == 0) {
    RecordingMessages quiet;
    SessionLauncher launcher(quiet, testOptions());
    launcher.StartLeechSession(child({"pid", crashed, "sleep", "60000"}), "t");
    // Without this wait the process could exit before the program had written its pid, and the
    // parent would have nothing to look for.
    WaitUntil([&] { return fileHasText(crashed); });
    ::_exit(0);
  }
  ::waitpid(tonvik, nullptr, 0);
  const pid_t orphan = PidFrom(crashed);
  // Polled, since the program's end follows the death of its parent a little later.
  EXPECT_TRUE(WaitUntil([&] { return ProcessGone(orphan); }));
}

}  // namespace
}  // namespace tonvik
