// The launcher's word on a session's end: told as the program ends,
// without anyone polling SessionEnded first, and the same for a session
// asked for with a window under a display.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <vector>

#include "sessions/session_launcher.h"
#include "sessions/stop_flags.h"
#include "tests/launcher_beside.h"
#include "tests/recording_messages.h"
#include "tests/sessions/virtual_display.h"
#include "tests/temp_dir.h"
#include "tests/wait_until.h"

namespace tonvik {
namespace {

namespace fs = std::filesystem;
using test::RecordingMessages;
using test::VirtualDisplay;
using test::WaitUntil;

// Both report file fields are empty, so nothing a session prints is kept; the last field is the
// command text, not an argument the program receives.
SessionCommand child(std::vector<std::string> steps) {
  return {TEST_CHILD, std::move(steps), {}, {}, "/C tonvik-test-child"};
}

// The sessions a listener was told of, from the launcher's thread.
class Told {
public:
  // The callback keeps a pointer to this object, so a Told has to outlive the launcher it is
  // registered with.
  SessionControl::SessionEndedCallback listener() {
    return [this](std::uint16_t session) {
      std::lock_guard lock(mutex_);
      sessions_.push_back(session);
    };
  }
  // Locks like the callback does, since the test thread polls this list while the launcher's
  // thread may be appending to it.
  bool of(std::uint16_t session) {
    std::lock_guard lock(mutex_);
    return std::find(sessions_.begin(), sessions_.end(), session) != sessions_.end();
  }

private:
  std::mutex mutex_;
  std::vector<std::uint16_t> sessions_;
};

struct NoticeCase {
  const char* name;
  bool windowed;  // under a display of its own
};

// The body runs once per case. The display is a fixture member and the launcher a local of the
// body, so the launcher is gone before its display closes.
class SessionEndNotice : public ::testing::TestWithParam<NoticeCase> {
protected:
  // RunStopped is shared by the whole process, so it is cleared before each case. A skip here
  // keeps the test body from running without a display.
  void SetUp() override {
    RunStopped = false;
    if (GetParam().windowed) {
      display.emplace();
      if (!display->ready()) GTEST_SKIP() << "needs Xvfb";
    }
  }
  SessionLauncherOptions options() const { return test::LauncherBeside(TEST_CHILD, std::chrono::milliseconds(1000)); }
  std::uint16_t start(SessionLauncher& launcher, std::vector<std::string> steps) {
    return launcher.StartEncoderSession(child(std::move(steps)), "Compressing file: a.wav", false, true).session;
  }

  std::optional<VirtualDisplay> display;
  RecordingMessages messages;
};

TEST_P(SessionEndNotice, EndedSessionsAreToldAndOnlyToListenersStillThere) {
  // Declared ahead of the launcher, so they are destroyed after it and a late notice still finds
  // them alive.
  Told told, removed;
  SessionLauncher launcher(messages, options());
  const int listener = launcher.AddSessionEndedListener(told.listener());
  ASSERT_NE(listener, 0) << "this kernel has pidfds";
  // Added and removed again before a session starts, so even one notice reaching it is an error.
  const int gone = launcher.AddSessionEndedListener(removed.listener());
  launcher.RemoveSessionEndedListener(gone);

  // The long sleeper starts first and is still alive when the quick one exits with 3, so a notice
  // naming the wrong session would show.
  const std::uint16_t running = start(launcher, {"sleep", "60000"});
  const std::uint16_t quick = start(launcher, {"exit", "3"});
  ASSERT_NE(running, 0);
  ASSERT_NE(quick, 0);
  // This wait has to come before the SessionEnded call below: asking first could itself bring the
  // end to light and hide a notice that depends on polling.
  ASSERT_TRUE(WaitUntil([&] { return told.of(quick); })) << "told without being asked";
  EXPECT_TRUE(launcher.SessionEnded(quick)) << "the word holds when asked";
  EXPECT_FALSE(told.of(running)) << "still running";
  EXPECT_FALSE(removed.of(quick));

  launcher.StopSession(running);
  EXPECT_TRUE(WaitUntil([&] { return told.of(running); })) << "a stopped session is told too";
  launcher.RemoveSessionEndedListener(listener);
  EXPECT_TRUE(messages.texts().empty());
}

INSTANTIATE_TEST_SUITE_P(Sessions, SessionEndNotice,
                         ::testing::Values(NoticeCase{"Direct", false}, NoticeCase{"Windowed", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tonvik
