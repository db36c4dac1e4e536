// The main window's progress row during a real run: the real launcher
// starts the real l3enc on generated WAVs long enough for the row's
// refreshes to find a job part-way; the row is idle again after the run.
#include <filesystem>

#include <QLabel>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include "encoding/main_form.h"
#include "sessions/session_launcher.h"
#include "tests/l3enc/sound_fixtures.h"
#include "tests/launcher_beside.h"
#include "tests/recording_messages.h"
#include "tests/run_fakes.h"
#include "tests/stored_settings.h"
#include "tests/temp_dir.h"
#include "widgets/led.h"

namespace tonvik {
namespace {

namespace fs = std::filesystem;
using namespace test;

TEST(MainFormProgress, ARealRunShowsItsJobPartWayAndTheRowEmptiesAfter) {
  TempDir dir;
  const DefaultPlaces places{L3ENC_PATH, LauncherBeside(L3ENC_PATH).exeDir, dir.path(), dir.path(), "/dev/sr0"};
  ASSERT_TRUE(StoreStartSettings(dir.path(), places, [&](LiveSettings& stored) {
    stored.EncoderSet.EncoderPath = L3ENC_PATH;
    stored.EnvSet.OutPath = dir.path() + "mp3/";
    stored.EnvSet.Beep = false;
    fs::create_directory(stored.EnvSet.OutPath);
  }));
  // l3enc runs at a hundred times real time or more: minutes of sound
  // keep each job going for a few of the row's refreshes.
  QStringList inputs;
  for (const char* name : {"first.wav", "second.wav"}) {
    writeWav(dir.path() + name, tone(44100, 2, 150.0), 2, 44100);
    inputs << QString::fromStdString(dir.path() + name);
  }

  RecordingMessages messages;
  SessionLauncher launcher(messages, LauncherBeside(L3ENC_PATH));
  RecordingTones tones;
  SettingsFormSeams seams;
  seams.listDrives = [] { return std::vector<std::string>{}; };
  TMainForm form(MainFormParts{launcher, messages, tones, places, dir.path(), seams,
                               [&](QWidget*) { return inputs; }});
  form.show();
  form.MenuItem1OnClick();
  ASSERT_EQ(form.encodingList().count(), 2u);

  auto* label = form.findChild<QLabel*>("LabelRunningJobs");
  auto* bar = form.findChild<QProgressBar*>("ProgressRun");
  ASSERT_TRUE(label && bar);
  // One "NAME NN%" per running job; there may be several at once.
  const QRegularExpression job(QStringLiteral("(first|second)\\.wav (\\d+)%"));
  QString partWay;
  form.BitBtnRunOnClick();
  const auto led = [&] { return form.findChild<TLed*>("Led1")->LedCondition(); };
  EXPECT_TRUE(QTest::qWaitFor([&] {
    bool jobPartWay = false;
    for (QRegularExpressionMatchIterator jobs = job.globalMatch(label->text()); jobs.hasNext();) {
      const int percent = jobs.next().captured(2).toInt();
      jobPartWay = jobPartWay || (percent > 0 && percent < 100);
    }
    if (jobPartWay && bar->value() > 0 && bar->value() < 100) {
      partWay = label->text();
    }
    return !partWay.isEmpty() || !led();
  }, 120'000));
  EXPECT_FALSE(partWay.isEmpty()) << "never saw a job part-way; last: " << label->text().toStdString();
  EXPECT_TRUE(bar->isTextVisible() || !led());

  EXPECT_TRUE(QTest::qWaitFor([&] { return !led(); }, 180'000));
  EXPECT_EQ(bar->value(), 0);
  EXPECT_FALSE(bar->isTextVisible());
  EXPECT_EQ(label->text(), "");
  EXPECT_EQ(label->toolTip(), "");
  EXPECT_EQ(form.encodingList().count(), 0u) << "both encoded";
  EXPECT_TRUE(messages.texts().empty()) << messages.texts().front();
}

}  // namespace
}  // namespace tonvik
