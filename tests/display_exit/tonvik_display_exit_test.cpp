// The real tonvik on an X display of its own with its accessibility bridge
// on, closed as a user closes its window: it must exit by itself with
// status 0 and nothing reported by the sanitizers it may be built with,
// leaks included. Both where no session bus is known, so libdbus tries to
// start one, and under a private session bus with the accessibility bus
// running, which tonvik then registers with.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <ostream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

#include "sessions/program_lookup.h"
#include "settings/settings_startup.h"
#include "tests/display_exit/x_window_close.h"
#include "tests/spawn.h"
#include "tests/stored_settings.h"
#include "tests/temp_dir.h"
#include "tests/wait_until.h"
#include "tests/x_server.h"

namespace tonvik {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::Spawn;
using test::StoreStartSettings;
using test::TempDir;
using test::WaitUntil;
using test::XServer;

// An ASan build starting on a loaded two-core machine is slow.
constexpr auto kWindowLimit = std::chrono::seconds(120);
constexpr auto kExitLimit = std::chrono::seconds(120);
constexpr auto kCloseAgain = std::chrono::seconds(10);
constexpr const char* kMainTitle = "Tonvik";

struct ExitCase {
  const char* name;
  bool privateBus;
};
void PrintTo(const ExitCase& c, std::ostream* out) { *out << c.name; }

// Qt joins the accessibility bus only if it is already there, as a screen
// reader would have started it: asking for its address starts it.
constexpr const char* kWithAccessibilityBus =
    "dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null "
    "&& exec \"$0\"";
// What the private session's accessibility bus logs once tonvik has asked
// for the registry of accessible programs.
constexpr const char* kRegistryStarted = "'org.a11y.atspi.Registry' requested by";

class TonvikDisplayExit : public ::testing::TestWithParam<ExitCase> {
protected:
  void SetUp() override {
    if (xserver.display().empty()) GTEST_SKIP() << "needs a virtual X display: " << xserver.why();
    for (const char* sub : {"start", "home", "mp3", "tmp", "runtime"}) fs::create_directories(dir.path() + sub);
    ::chmod((dir.path() + "runtime").c_str(), 0700);
    // A stored tonvik.ini, so no first-run dialog stands in the way.
    const std::string tools = fs::path(TONVIK_BINARY).parent_path().string() + "/";
    const DefaultPlaces places{"l3enc", tools, dir.path() + "mp3/", dir.path() + "tmp/", {}};
    ASSERT_TRUE(StoreStartSettings(dir.path() + "start/", places, [](LiveSettings& stored) { stored.EnvSet.Beep = false; }));
  }
  void TearDown() override {
    if (pid_ <= 0) return;
    ::kill(-pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }

  // Nothing of the test's own environment but the sanitizers' options,
  // as CTest sets them: a desktop session's bus must not leak in.
  std::vector<std::string> environment() const {
    std::vector<std::string> env = {"PATH=/usr/bin:/bin",
                                    "HOME=" + dir.path() + "home",
                                    "TMPDIR=" + dir.path() + "tmp",
                                    "XDG_RUNTIME_DIR=" + dir.path() + "runtime",
                                    "LANG=C.UTF-8",
                                    "DISPLAY=" + xserver.display(),
                                    "QT_QPA_PLATFORM=xcb",
                                    "QT_ACCESSIBILITY=1",
                                    "QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1"};
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
      if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
    return env;
  }

  // False when it could not be started.
  bool start(std::vector<std::string> args) {
    const std::string program = args.front();
    // A group of its own, so a failed test takes down the bus with it.
    pid_ = Spawn()
               .chdir(dir.path() + "start")
               .open(0, "/dev/null", O_RDONLY)
               .open(1, log(), O_WRONLY | O_CREAT | O_TRUNC, 0600)
               .dup(1, 2)
               .ownGroup()
               .start(program, std::move(args), environment());
    return pid_ > 0;
  }

  // The wait status once it has exited, after closing its main window
  // for as long as it still runs.
  std::optional<int> closeAndWait() {
    std::optional<int> status;
    const auto exited = [&] {
      int waited = 0;
      if (::waitpid(pid_, &waited, WNOHANG) != pid_) return false;
      status = waited;
      pid_ = 0;
      return true;
    };
    const bool closed =
        WaitUntil([&] { return exited() || test::CloseWindowTitled(xserver.display(), kMainTitle); }, kWindowLimit);
    EXPECT_TRUE(closed) << "no window titled " << kMainTitle << " came up";
    if (!closed || status) return status;
    // A close that came before the window took events is asked again.
    const auto until = std::chrono::steady_clock::now() + kExitLimit;
    while (!WaitUntil(exited, kCloseAgain) && std::chrono::steady_clock::now() < until)
      test::CloseWindowTitled(xserver.display(), kMainTitle);
    return status;
  }

  std::string log() const { return dir.path() + "tonvik.log"; }

  XServer xserver;
  TempDir dir;
  pid_t pid_ = 0;
};

TEST_P(TonvikDisplayExit, ClosedWindowEndsTonvikWithNothingReported) {
  std::vector<std::string> args = {TONVIK_BINARY};
  if (GetParam().privateBus) {
    const auto runner = FindProgram("dbus-run-session", {}, "/usr/bin:/bin");
    if (runner.error != 0) GTEST_SKIP() << "needs dbus-run-session (Debian's dbus-daemon)";
    args = {runner.path, "--", "/bin/sh", "-c", kWithAccessibilityBus, TONVIK_BINARY};
  }
  ASSERT_TRUE(start(args)) << args[0];
  if (GetParam().privateBus) {
    EXPECT_TRUE(WaitUntil([&] { return ReadFile(log()).find(kRegistryStarted) != std::string::npos; }, kWindowLimit))
        << "tonvik never reached the accessibility bus:\n" << ReadFile(log());
  }
  const std::optional<int> status = closeAndWait();
  const std::string output = ReadFile(log());
  ASSERT_TRUE(status) << "tonvik still runs after its window was closed\n" << output;
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
      << "tonvik ended with wait status " << *status << "\n" << output;
  for (const char* report : {"LeakSanitizer", "AddressSanitizer", "runtime error:"})
    EXPECT_EQ(output.find(report), std::string::npos) << report << " in tonvik's output:\n" << output;
}

INSTANTIATE_TEST_SUITE_P(Tonvik, TonvikDisplayExit,
                         ::testing::Values(ExitCase{"NoSessionBus", false}, ExitCase{"PrivateSessionBus", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tonvik
