// The session windows of a real run through the main window: the real
// launcher starts the real l3enc, and each job slot's window shows its
// console, percentage redraws overwriting their line, carried on to the
// slot's next job without being made anew; closing one stops its job; the
// windows close with the run, and nothing of ours outlives the window.
#include <filesystem>
#include <set>

#include <QApplication>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>
#include <unistd.h>

#include "encoding/main_form.h"
#include "encoding/session_windows.h"
#include "sessions/session_launcher.h"
#include "sessions/session_window.h"
#include "tests/l3enc/sound_fixtures.h"
#include "tests/launcher_beside.h"
#include "tests/proc_stat.h"
#include "tests/recording_messages.h"
#include "tests/run_fakes.h"
#include "tests/stored_settings.h"
#include "tests/temp_dir.h"
#include "widgets/led.h"

namespace tonvik {
namespace {

namespace fs = std::filesystem;
using namespace test;

// Encodes generated tones with the real encoder and watches the windows that appear meanwhile. A
// test writes its WAVs, has makeForm list them and set the number of jobs at once, then starts the
// run. From there qWaitFor keeps the event loop turning, so the form and launcher go on working
// between two looks at the windows. Windows are reached by slot through sessionWindows() or by
// this scan of visible top-level widgets, and Led1 going dark marks the end of a run.
std::vector<SessionWindow*> shownSessionWindows() {
  std::vector<SessionWindow*> shown;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* window = qobject_cast<SessionWindow*>(widget); window && window->isVisible()) shown.push_back(window);
  return shown;
}

class MainFormSessionWindows : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(StoreStartSettings(dir.path(), places, [&](LiveSettings& stored) {
      stored.EncoderSet.EncoderPath = L3ENC_PATH;
      stored.EnvSet.OutPath = dir.path() + "mp3/";
      stored.EnvSet.Beep = false;
      fs::create_directory(stored.EnvSet.OutPath);
    }));
    seams.listDrives = [] { return std::vector<std::string>{}; };
  }
  // Minutes of sound keep a job going for a few of the window's reads.
  void addWavs(const std::vector<std::string>& names, double seconds) {
    // The names only collect in `inputs`; makeForm's add hands them to the form, so this has to
    // run before makeForm.
    for (const std::string& name : names) {
      writeWav(dir.path() + name, tone(44100, 2, seconds), 2, 44100);
      inputs << QString::fromStdString(dir.path() + name);
    }
  }
  std::unique_ptr<TMainForm> makeForm(int jobsAtOnce) {
    auto form = std::make_unique<TMainForm>(MainFormParts{launcher, messages, tones, places, dir.path(), seams,
                                                          [this](QWidget*) { return inputs; }});
    form->show();
    form->MenuItem1OnClick();
    // The number of jobs is set in the form's live settings, after it has loaded the stored ones
    // and before the run starts.
    form->settings().EnvSet.EncoderJobs = jobsAtOnce;
    return form;
  }
  bool running(TMainForm& form) { return form.findChild<TLed*>("Led1")->LedCondition(); }

  // The order of these members matters: `places` is built from `dir`, and `launcher` from
  // `messages`. Each test's form is a local, so it goes before the launcher it uses.
  TempDir dir;
  DefaultPlaces places{L3ENC_PATH, LauncherBeside(L3ENC_PATH).exeDir, dir.path(), dir.path(), "/dev/sr0"};
  SettingsFormSeams seams;
  QStringList inputs;
  RecordingMessages messages;
  SessionLauncher launcher{messages, LauncherBeside(L3ENC_PATH)};
  RecordingTones tones;
};

TEST_F(MainFormSessionWindows, EachSlotsWindowShowsItsConsoleAndCarriesTheSlotsNextJob) {
  addWavs({"a.wav", "b.wav", "c.wav", "d.wav", "e.wav"}, 60.0);
  auto form = makeForm(2);
  // Matches a line such as " 40%  0:04.0 of 0:10.0": optional spaces, the percentage, two spaces,
  // then minutes, seconds and tenths before " of ".
  const QRegularExpression percentLine(QStringLiteral("^ *\\d+%  \\d+:\\d\\d\\.\\d of "));
  std::set<SessionWindow*> windows;
  std::set<QString> captions;
  std::size_t mostAtOnce = 0;
  bool sawPercent = false, sawTwoPercentLines = false;
  form->BitBtnRunOnClick();
  // The condition doubles as the sampler: each poll records what is visible and only then asks
  // whether the run is over.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    const std::vector<SessionWindow*> shown = shownSessionWindows();
    mostAtOnce = std::max(mostAtOnce, shown.size());
    for (SessionWindow* window : shown) {
      windows.insert(window);
      captions.insert(window->windowTitle());
      const QStringList lines = window->findChild<QPlainTextEdit*>("SessionText")->toPlainText().split('\n');
      const auto percents = std::count_if(lines.begin(), lines.end(), [&](const QString& line) {
        return percentLine.match(line).hasMatch();
      });
      sawPercent = sawPercent || percents == 1;
      // This stays set once seen, so a single sample with two percentage lines fails the test even
      // if the next redraw hides it.
      sawTwoPercentLines = sawTwoPercentLines || percents > 1;
    }
    return !running(*form);
  }, 180'000));

  // The text after << is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(messages.texts().empty()) << messages.texts().front();
  EXPECT_EQ(form->encodingList().count(), 0u);
  EXPECT_TRUE(sawPercent) << "never saw l3enc's percentage line";
  EXPECT_FALSE(sawTwoPercentLines) << "a redraw did not overwrite its line";
  EXPECT_LE(mostAtOnce, 2u);
  // Only one is demanded, since a poll may miss the moments when both windows are up.
  EXPECT_GE(mostAtOnce, 1u);
  EXPECT_LE(windows.size(), 2u) << "one window per slot, reused";
  // Five jobs went through two slots, yet the windows seen are exactly the two the slots still
  // hold after the run. Both must therefore have been visible at some poll.
  EXPECT_EQ(windows, (std::set<SessionWindow*>{form->sessionWindows().window(0), form->sessionWindows().window(1)}));
  for (const QString& caption : captions)
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Compressing file: [a-e]\\.wav$")).match(caption).hasMatch())
        << caption.toStdString();
  EXPECT_TRUE(shownSessionWindows().empty()) << "the windows close with the run";
}

TEST_F(MainFormSessionWindows, ClosingAWindowStopsItsJobAndKeepsItsInput) {
  addWavs({"long.wav", "next.wav"}, 300.0);
  auto form = makeForm(1);
  form->BitBtnRunOnClick();
  SessionWindow* window = nullptr;
  // The slot has no window until its job starts, hence the null check. Waiting for a '%' means the
  // encoder is already at work when its window is closed.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    window = form->sessionWindows().window(0);
    return window && window->isVisible() &&
           window->findChild<QPlainTextEdit*>("SessionText")->toPlainText().contains('%');
  }, 60'000));
  window->close();  // as the window manager's close button does
  ASSERT_TRUE(QTest::qWaitFor([&] { return !running(*form); }, 60'000));

  EXPECT_EQ(messages.texts(), std::vector<std::string>{"Encoding of " + dir.path() +
                                                       "long.wav stopped: its session window was closed."});
  EXPECT_TRUE(fs::exists(dir.path() + "long.wav"));
  EXPECT_FALSE(fs::exists(dir.path() + "mp3/long.mp3"));
  // With one job at a time next.wav was still waiting, so a count of 2 also shows that the run
  // ended without going on to it.
  EXPECT_EQ(form->encodingList().count(), 2u) << "both entries wait for the next run";
  EXPECT_TRUE(QTest::qWaitFor([] { return LiveChildPids().empty(); }, 30'000));
}

TEST_F(MainFormSessionWindows, TonvikClosedWithWindowsOpenLeavesNoProcessOfOurs) {
  addWavs({"one.wav", "two.wav"}, 300.0);
  {
    auto form = makeForm(2);
    form->BitBtnRunOnClick();
    // Two windows and a live child are required first; without them the checks after the teardown
    // would pass with nothing to clean up.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownSessionWindows().size() == 2; }, 60'000));
    ASSERT_FALSE(LiveChildPids().empty());
    form.reset();
    launcher.StopAllSessions();  // as the shell does once the main window has gone
  }
  EXPECT_TRUE(shownSessionWindows().empty());
  // StopAllSessions leaves to init what outlasts its wait on a busy machine.
  EXPECT_TRUE(QTest::qWaitFor([] { return LiveChildPids().empty(); }, 30'000))
      << ::testing::PrintToString(LiveChildPids());
}

}  // namespace
}  // namespace tonvik
