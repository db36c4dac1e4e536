#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "sessions/program_lookup.h"
#include "sessions/session_launcher.h"
#include "sessions/terminal_window.h"
#include "tests/recording_messages.h"
#include "tests/temp_dir.h"
#include "tests/wait_until.h"

extern char** environ;

namespace tonvik {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::RecordingMessages;
using test::TempDir;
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
  for (const Case& c : cases) {
    std::vector<std::string> expected = {"/usr/bin/xterm", "-T", c.window.title, "-n", c.window.title};
    expected.insert(expected.end(), c.options.begin(), c.options.end());
    expected.insert(expected.end(), {"-e", "/opt/tonvik-run", "--stdout", "/o f", "--stderr", "/e;f", "--",
                                     "/usr/bin/l3enc", "in put.wav", "$(x)"});
    EXPECT_EQ(TerminalCommandLine("/usr/bin/xterm", c.window, "/opt/tonvik-run", "/usr/bin/l3enc",
                                  {"in put.wav", "$(x)"}, "/o f", "/e;f"),
              expected);
  }
  const auto noStdout = TerminalCommandLine("xterm", {"t", false, false}, "h", "p", {}, "", "/e");
  EXPECT_EQ(noStdout, (std::vector<std::string>{"xterm", "-T", "t", "-n", "t", "-e", "h", "--stderr", "/e", "--", "p"}));
}

TEST(TerminalWindow, NoDisplayMeansNoWindow) {
  EXPECT_EQ(FindTerminal("/usr/bin:/bin", nullptr), std::nullopt);
  EXPECT_EQ(FindTerminal("/usr/bin:/bin", ""), std::nullopt);
  EXPECT_EQ(FindTerminal("/nowhere", ":0"), std::nullopt);
}

// A private X server for one test, so a windowed session really opens its
// terminal window.
class VirtualDisplay {
public:
  VirtualDisplay() {
    const auto xvfb = FindProgram("Xvfb", {}, "/usr/bin:/bin");
    if (xvfb.error != 0) return;
    // A display number nobody holds: no lock file and no socket.
    for (int n = 200 + ::getpid() % 700;; ++n) {
      number_ = std::to_string(n);
      if (!fs::exists("/tmp/.X" + number_ + "-lock") && !fs::exists("/tmp/.X11-unix/X" + number_)) break;
    }
    const std::string display = ":" + number_;
    std::vector<std::string> args = {"Xvfb", display, "-nolisten", "tcp", "-screen", "0", "640x480x24"};
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&pid_, xvfb.path.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    if (pid_ && WaitUntil([&] { return fs::exists("/tmp/.X11-unix/X" + number_); })) {
      const char* old = std::getenv("DISPLAY");
      oldDisplay_ = old ? std::optional<std::string>(old) : std::nullopt;
      ::setenv("DISPLAY", display.c_str(), 1);
      ready_ = true;
    }
  }
  ~VirtualDisplay() {
    if (oldDisplay_) ::setenv("DISPLAY", oldDisplay_->c_str(), 1);
    else ::unsetenv("DISPLAY");
    if (pid_) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  bool ready() const { return ready_; }

private:
  pid_t pid_ = 0;
  std::string number_;
  std::optional<std::string> oldDisplay_;
  bool ready_ = false;
};

std::string procField(pid_t pid, const char* file) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
  std::string text;
  std::getline(in, text);
  return text;
}

pid_t parentOf(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string pidText, name, state;
  pid_t parent = 0;
  stat >> pidText >> name >> state >> parent;
  return parent;
}

TEST(WindowedSession, RunsInATerminalWithItsOutputRedirected) {
  VirtualDisplay display;
  if (!display.ready() || !FindTerminal(std::getenv("PATH") ? std::getenv("PATH") : "", std::getenv("DISPLAY")))
    GTEST_SKIP() << "needs Xvfb and xterm";
  TempDir dir;
  RecordingMessages messages;
  SessionLauncherOptions options;
  options.exeDir = fs::path(TEST_CHILD).parent_path().string() + "/";
  options.helperPath = TONVIK_RUN;
  SessionLauncher launcher(messages, options);

  const std::string out = dir.path() + "out", err = dir.path() + "stderr.tmp", pidFile = dir.path() + "pid";
  test::WriteFile(err, "old report, much longer than the new one\n");
  const auto start = launcher.StartEncoderSession(
      {TEST_CHILD, {"pid", pidFile, "out", "console", "err", "Thank you", "sleep", "60000"}, out, err, "/C x"},
      "Compressing file: song.wav", false, true);
  ASSERT_NE(start.session, 0) << (messages.texts().empty() ? "" : messages.texts()[0]);
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(pidFile) && !ReadFile(pidFile).empty(); }));
  const pid_t program = std::stoi(ReadFile(pidFile));
  EXPECT_EQ(procField(start.pid, "comm"), "xterm");
  EXPECT_EQ(parentOf(program), start.pid) << "the program runs inside the terminal";
  EXPECT_TRUE(WaitUntil([&] { return ReadFile(err) == "Thank you\n"; }));
  EXPECT_TRUE(WaitUntil([&] { return ReadFile(out) == "console\n"; }));

  launcher.StopSession(start.session);
  EXPECT_TRUE(WaitUntil([&] { return launcher.SessionEnded(start.session); }));
  EXPECT_TRUE(WaitUntil([&] { return ::kill(program, 0) != 0 || procField(program, "stat").find(" Z ") != std::string::npos; }));
  EXPECT_TRUE(messages.texts().empty());
}

}  // namespace
}  // namespace tonvik
