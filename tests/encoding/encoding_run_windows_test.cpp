// The session windows of the run on scripted sessions: one per job slot,
// carrying that slot's next job, all closed when the run ends; a window
// the user closes stops its job and ends the run with its input kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <set>

#include "tests/encoding/encoding_run_fixture.h"

namespace tonvik {
namespace {

namespace fs = std::filesystem;
using namespace test;

// With several jobs at once the last session is no longer the one to act on, so the helpers find a
// session by its input, end it and tick once to let the run see it.
class RunWindowsTest : public EncodingRunTest {
protected:
  void runWith(int jobs) {
    settings.EnvSet.EncoderJobs = jobs;
    run();
  }
  // Names such as a.wav are started again in later cases on the same sessions, and the running
  // check skips the finished ones. The pointer leads into sessions.starts, so read it before a
  // tick can add a start.
  const ScriptedSessions::Start* startOf(const std::string& input) {
    for (const ScriptedSessions::Start& start : sessions.starts)
      if (start.command.args.at(0) == input && sessions.running(start.session)) return &start;
    return nullptr;
  }
  void finish(const std::string& input, const std::string& report = kGoodReport) {
    const ScriptedSessions::Start* start = startOf(input);
    ASSERT_NE(start, nullptr) << input << " is not running";
    sessions.finish(start->session, report);
    tick();
  }
};

TEST_F(RunWindowsTest, EachSlotsWindowCarriesItsNextJobAndAllCloseAtTheEnd) {
  struct Case {
    bool fullScreen, background;
  };
  for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}}) {
    SCOPED_TRACE(std::to_string(c.fullScreen) + std::to_string(c.background));
    list.removeAll();
    windows = {};
    settings.EnvSet.FullScreen = c.fullScreen;
    settings.EnvSet.Background = c.background;
    std::vector<std::string> inputs;
    for (const char* name : {"a.wav", "b.wav", "c.wav", "d.wav", "e.wav"}) inputs.push_back(addInput(name));
    runWith(2);
    // b ends first, which frees its slot for c; a's slot then takes d, and c's takes e. Ending
    // jobs out of list order shows that windows follow slots, not list positions.
    for (const std::string& input : {inputs[1], inputs[0], inputs[2], inputs[3], inputs[4]}) {
      const ScriptedSessions::Start* start = startOf(input);
      ASSERT_NE(start, nullptr);
      // The window shows what the job's console output is copied to.
      const RecordingWindows::Carried& shown = windows.carried.back();
      // The whole record is searched because the newest window need not be this job's: when d is
      // looked at, e was carried last.
      EXPECT_TRUE(std::any_of(windows.carried.begin(), windows.carried.end(), [&](const auto& carried) {
        return carried.outputPath == start->command.stdoutCopyFile && carried.title == start->title;
      })) << input;
      EXPECT_EQ(shown.fullScreen, c.fullScreen);
      EXPECT_EQ(shown.background, c.background);
      EXPECT_EQ(windows.closings, 0);
      finish(input);
    }
    ASSERT_EQ(windows.carried.size(), 5u);
    std::set<int> slots;
    for (const auto& carried : windows.carried) slots.insert(carried.slot);
    EXPECT_EQ(slots, (std::set<int>{0, 1})) << "two jobs at once, two windows";
    EXPECT_EQ(windows.carried[0].title, "Compressing file: a.wav");
    EXPECT_EQ(windows.closings, 1);
    EXPECT_TRUE(windows.open.empty());
  }
}

TEST_F(RunWindowsTest, NowClosesTheWindows) {
  addInput("a.wav");
  addInput("b.wav");
  runWith(2);
  EXPECT_EQ(windows.open.size(), 2u);
  encoding.MenuItem20OnClick();
  EXPECT_EQ(windows.closings, 1);
  EXPECT_TRUE(windows.open.empty());
}

TEST_F(RunWindowsTest, ClosingAWindowStopsItsJobKeepsItsInputAndEndsTheRun) {
  settings.EnvSet.EraseAfterEncoding = true;
  settings.EnvSet.Beep = true;
  messages.answerNext(true);
  const std::string a = addInput("a.wav"), b = addInput("b.wav"), c = addInput("c.wav");
  runWith(2);
  // Drops the erase question, so the checks below see just what closing the window brings about.
  messages.clear();
  const std::uint16_t bSession = startOf(b)->session;
  // b was started last, so the newest window is its own.
  const int bSlot = windows.carried.back().slot;

  encoding.jobWindowClosed(bSlot);
  EXPECT_EQ(sessions.stops, std::vector<std::uint16_t>{bSession});
  // a still runs, so the run only holds back: c is not started, and the message waits for a's end.
  tick();
  EXPECT_TRUE(messages.texts().empty()) << "nothing shown while a job still runs";
  EXPECT_EQ(sessions.startCount(), 2u) << "no new job once one was stopped";
  finish(a);

  EXPECT_FALSE(encoding.active());
  EXPECT_TRUE(fs::exists(b)) << "the stopped job's input stays";
  EXPECT_FALSE(fs::exists(a)) << "the job beside it ended as usual";
  // Unlike an entry whose job failed, b keeps its place ahead of c.
  EXPECT_EQ(list.paths(), (std::vector<std::string>{b, c})) << "its entry stays on the list";
  ASSERT_EQ(messages.texts().size(), 1u);
  EXPECT_EQ(messages.texts()[0], "Encoding of " + b + " stopped: its session window was closed.");
  EXPECT_TRUE(tones.played.empty());
  EXPECT_EQ(windows.closings, 1);
  EXPECT_TRUE(RunStopped);
}

TEST_F(RunWindowsTest, ClosingTheWindowOfAJobThatHasJustEndedChangesNothing) {
  const std::string a = addInput("a.wav");
  runWith(1);
  // Ended without the helper, whose tick would let the run notice; the window is thus closed
  // between the job's end and the run's look at it.
  sessions.finish(startOf(a)->session, kGoodReport);
  encoding.jobWindowClosed(0);
  EXPECT_TRUE(sessions.stops.empty());
  tick();
  tick();
  EXPECT_FALSE(encoding.active());
  EXPECT_TRUE(list.empty());
  // The streamed front() is evaluated only when the check fails, that is, when there is a text to
  // show.
  EXPECT_TRUE(messages.texts().empty()) << messages.texts().front();
}

}  // namespace
}  // namespace tonvik
