// Several encoder jobs at once on scripted sessions: which entries run,
// which report each is judged by, and what a failure, "Now" and "On Song
// Completed" do while other jobs are still running.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>

#include "tests/encoding/encoding_run_fixture.h"

namespace tonvik {
namespace {

namespace fs = std::filesystem;
using namespace test;

// Drives runs of two or three jobs at once by ending chosen sessions with chosen reports, then
// checks the list, the input files, the messages and the tones. A test adds its inputs, calls
// runWith, then finish for one input at a time. finish looks up the input's session among the
// recorded starts, ends it and ticks, and that tick judges the report and may start the next job.
// Jobs are found by their first encoder argument, so the inputs of a test need distinct paths.
class JobsAtOnceTest : public EncodingRunTest {
protected:
  // The slots are filled without a tick: with 3 jobs and five entries, three sessions have started
  // when this returns.
  void runWith(int jobs) {
    settings.EnvSet.EncoderJobs = jobs;
    run();
  }
  // The session encoding the input, 0 when none runs for it.
  std::uint16_t sessionOf(const std::string& input) {
    // Ended sessions stay among the starts, so the running check is what tells a live job from a
    // finished one.
    for (const ScriptedSessions::Start& start : sessions.starts)
      if (start.command.args.at(0) == input && sessions.running(start.session)) return start.session;
    return 0;
  }
  // Unlike sessionOf, this also answers for a job that has ended. It gives the bare file name, so
  // a test need not spell out the directory.
  std::string reportOf(const std::string& input) {
    for (const ScriptedSessions::Start& start : sessions.starts)
      if (start.command.args.at(0) == input) return fs::path(start.command.stderrFile).filename().string();
    return {};
  }
  void finish(const std::string& input, const std::string& report = kGoodReport) {
    const std::uint16_t session = sessionOf(input);
    ASSERT_NE(session, 0) << input << " is not running";
    sessions.finish(session, report);
    tick();
  }
  std::vector<std::string> selected() {
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < list.count(); ++i)
      if (list.isSelected(i)) paths.push_back(list.entry(i));
    return paths;
  }
  std::vector<std::string> running() {
    std::vector<std::string> entries;
    for (const RunningJob& job : encoding.runningJobs()) entries.push_back(job.entry);
    return entries;
  }
  int count(const std::string& call) { return static_cast<int>(std::count(view.calls.begin(), view.calls.end(), call)); }
};

TEST_F(JobsAtOnceTest, TheTopEntriesRunAtOnceEachWithItsOwnReportAndTheNextTakesAFreedSlot) {
  settings.EnvSet.EraseAfterEncoding = true;
  settings.EnvSet.Beep = true;
  messages.answerNext(true);
  const std::string a = addInput("a.wav"), b = addInput("b.wav"), c = addInput("c.wav"), d = addInput("d.wav"),
                    e = addInput("e.wav");
  runWith(3);
  EXPECT_EQ(sessions.startCount(), 3u);
  EXPECT_EQ(running(), (std::vector<std::string>{a, b, c}));
  EXPECT_EQ(selected(), (std::vector<std::string>{a, b, c}));
  EXPECT_EQ(reportOf(a), "stderr.tmp");
  EXPECT_EQ(reportOf(b), "stderr2.tmp");
  EXPECT_EQ(reportOf(c), "stderr3.tmp");
  EXPECT_EQ(encoding.entriesAtRun(), 5u);

  finish(b);  // judged by its own report while a and c go on
  EXPECT_EQ(list.paths(), (std::vector<std::string>{a, c, d, e}));
  EXPECT_FALSE(fs::exists(b));
  EXPECT_TRUE(fs::exists(a) && fs::exists(c) && fs::exists(d));
  EXPECT_EQ(reportOf(d), "stderr2.tmp") << "the freed slot's report";
  EXPECT_EQ(running(), (std::vector<std::string>{a, c, d}));
  EXPECT_EQ(encoding.jobsDone(), 1u);

  // The order matters: the end of a frees the slot that e takes, so e is running when its turn
  // comes. finish fails for an entry that is still waiting.
  for (const std::string& input : {a, c, d, e}) finish(input);
  EXPECT_TRUE(list.empty());
  for (const std::string& input : {a, b, c, d, e}) EXPECT_FALSE(fs::exists(input)) << input;
  EXPECT_FALSE(timer.active) << "the run ended with its last job";
  EXPECT_EQ(tones.played.size(), 1u);
  EXPECT_EQ(count("ENABLEUI"), 1);
  EXPECT_EQ(sessions.startCount(), 5u);
  EXPECT_EQ(messages.texts().size(), 1u) << "only the erase question";
}

TEST_F(JobsAtOnceTest, AFailureStartsNoJobLetsTheOthersFinishThenIsShownOnce) {
  struct Case {
    const char* name;
    bool secondFailure;
  };
  for (const Case& c : {Case{"one failure", false}, Case{"a second failure while waiting", true}}) {
    SCOPED_TRACE(c.name);
    TempDir caseDir;
    settings.StartDir = caseDir.path();
    // Both cases share one fixture, so what the first leaves behind is cleared by hand: its list
    // still holds d, and its calls would be counted again.
    list.removeAll();
    sessions.starts.clear();
    messages.answerNext(true);
    settings.EnvSet.EraseAfterEncoding = true;
    settings.EnvSet.Beep = true;
    tones.played.clear();
    view.calls.clear();
    // addInput writes to the fixture's directory, not to caseDir, so the case name in each file
    // name keeps the second case apart from files the first left, such as b and d.
    const std::string a = addInput(std::string(c.name) + " a.wav"), b = addInput(std::string(c.name) + " b.wav"),
                      x = addInput(std::string(c.name) + " x.wav"), d = addInput(std::string(c.name) + " d.wav");
    runWith(3);
    const std::size_t startsBefore = sessions.startCount();
    // Drops the erase question, so that the texts checked below come from the failure alone.
    messages.clear();

    finish(b, "cannot read the input\n");
    EXPECT_TRUE(messages.texts().empty()) << "nothing shown while jobs still run";
    EXPECT_EQ(sessions.startCount(), startsBefore) << "no new job after a failure";
    EXPECT_TRUE(timer.active);
    // x ends while a still runs, so a second failure falls into the wait as well; the one message
    // at the end still names b.
    finish(x, c.secondFailure ? std::string("crashed\n") : kGoodReport);
    finish(a);

    EXPECT_FALSE(timer.active);
    const auto texts = messages.texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find(b), std::string::npos) << texts[0];
    EXPECT_NE(texts[0].find("cannot read the input"), std::string::npos) << texts[0];
    EXPECT_TRUE(fs::exists(b)) << "a failed job's input stays";
    EXPECT_FALSE(fs::exists(a)) << "a job that ended with the banner is judged as usual";
    EXPECT_EQ(fs::exists(x), c.secondFailure);
    // Of the four entries, b goes with its failure and a with its success. x goes only if its
    // report was good, and d was never started.
    const std::vector<std::string> left =
        c.secondFailure ? std::vector<std::string>{x, d} : std::vector<std::string>{d};
    EXPECT_EQ(list.paths(), left) << "the first failure leaves the list as with one job; a later one stays on it";
    EXPECT_TRUE(selected().empty());
    EXPECT_TRUE(tones.played.empty());
    EXPECT_EQ(count("ENABLEUI"), 1);
    EXPECT_TRUE(RunStopped);
  }
}

TEST_F(JobsAtOnceTest, NowStopsEveryRunningJobAndKeepsTheList) {
  settings.EnvSet.EraseAfterEncoding = true;
  messages.answerNext(true);
  const std::string a = addInput("a.wav"), b = addInput("b.wav"), c = addInput("c.wav");
  runWith(2);
  // Taken while both jobs run, because sessionOf gives 0 for a session that has ended.
  const std::uint16_t first = sessionOf(a), second = sessionOf(b);
  messages.clear();
  encoding.MenuItem20OnClick();
  EXPECT_EQ(sessions.stops, (std::vector<std::uint16_t>{first, second}));
  EXPECT_EQ(list.paths(), (std::vector<std::string>{a, b, c}));
  EXPECT_TRUE(fs::exists(a) && fs::exists(b) && fs::exists(c));
  EXPECT_FALSE(encoding.active());
  EXPECT_TRUE(encoding.runningJobs().empty());
  EXPECT_TRUE(messages.texts().empty());
  EXPECT_EQ(sessions.startCount(), 2u);
}

TEST_F(JobsAtOnceTest, NowAfterAFailureStillShowsIt) {
  const std::string a = addInput("a.wav"), b = addInput("b.wav");
  runWith(2);
  finish(a, "broken\n");
  EXPECT_TRUE(messages.texts().empty());
  // The message about a is held back while b runs. Stopping b ends that wait, and the message
  // appears at once, without a tick.
  encoding.MenuItem20OnClick();
  ASSERT_EQ(messages.texts().size(), 1u);
  EXPECT_NE(messages.texts()[0].find("broken"), std::string::npos);
  EXPECT_EQ(list.paths(), std::vector<std::string>{b});
  EXPECT_TRUE(fs::exists(a));
}

TEST_F(JobsAtOnceTest, OnSongCompletedKeepsTheRunningEntriesAndLetsThemFinish) {
  settings.EnvSet.Beep = true;
  const std::string a = addInput("a.wav"), b = addInput("b.wav"), c = addInput("c.wav"), d = addInput("d.wav");
  runWith(2);
  encoding.MenuItem21OnClick();
  EXPECT_EQ(list.paths(), (std::vector<std::string>{a, b}));
  EXPECT_TRUE(timer.active);
  finish(b);
  EXPECT_EQ(sessions.startCount(), 2u) << "nothing waits any more";
  finish(a);
  EXPECT_TRUE(list.empty());
  EXPECT_FALSE(timer.active);
  // Dropping the waiting entries still counts as a run carried to its end, so the tone is played,
  // unlike after a failure.
  EXPECT_EQ(tones.played.size(), 1u);
}

// Two entries for one MP3 (the list refuses such an add, but the run must
// hold however they got there): the second never runs beside the first,
// and once the first has written it, the second is refused.
TEST_F(JobsAtOnceTest, AnEntryForTheMp3ARunningJobWritesWaitsAndIsThenRefused) {
  settings.EnvSet.EraseAfterEncoding = true;
  messages.answerNext(true);
  fs::create_directories(dir.path() + "x");
  // Names are cut at the first dot, so song.wav and song.take2.wav both lead to song.mp3, although
  // the inputs lie in different folders.
  const std::string first = addInput("song.wav"), second = addInput("x/song.take2.wav"), other = addInput("other.wav");
  runWith(3);
  EXPECT_EQ(running(), std::vector<std::string>{first}) << "the second waits for the first, the third behind it";
  finish(first);
  EXPECT_FALSE(timer.active);
  EXPECT_TRUE(fs::exists(second));
  // The refusal ends the run, so the third entry stays in the list unencoded although its own MP3
  // was free.
  EXPECT_EQ(list.paths(), (std::vector<std::string>{second, other}));
  const auto texts = messages.texts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[1].rfind("Cannot encode " + second, 0), 0u) << texts[1];
}

TEST_F(JobsAtOnceTest, AFailedStartAmongRunningJobsEndsTheRunAndErasesNothing) {
  settings.EnvSet.EraseAfterEncoding = true;
  messages.answerNext(true);
  const std::string a = addInput("a.wav"), b = addInput("b.wav"), c = addInput("c.wav"), d = addInput("d.wav");
  runWith(2);
  messages.clear();
  // Set only after runWith, so that a and b start normally and the failure falls on c.
  sessions.failNextStart = true;
  finish(a);  // c's start fails: the launcher has said why, the run is stopped
  EXPECT_EQ(messages.texts(), std::vector<std::string>{"cannot start l3enc"});
  // a is judged and erased before its slot goes to c, so the failed start does not keep this
  // input.
  EXPECT_FALSE(fs::exists(a));
  finish(b);
  tick();
  EXPECT_FALSE(timer.active);
  EXPECT_TRUE(fs::exists(b)) << "once the run is stopped, no input is erased";
  EXPECT_TRUE(fs::exists(c) && fs::exists(d));
  // b has left the list too, though its file was kept: removing an entry and erasing its input are
  // separate steps.
  EXPECT_EQ(list.paths(), std::vector<std::string>{d}) << "c left the list as a failed start does, its file kept";
}

}  // namespace
}  // namespace tonvik
