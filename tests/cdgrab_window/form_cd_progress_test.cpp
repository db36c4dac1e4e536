// The CD window's progress row during a real grab: the real leech reads a
// generated disc image, its output paced by a wrapper so that a grab of a
// few seconds of sound lasts long enough for the row's refreshes to see
// it part-way; and with AutoEncode, a grabbed track shown as being encoded.
#include <filesystem>

#include <QLabel>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include "tests/cdgrab_window/cd_window_fixture.h"

namespace tonvik {
namespace {

namespace fs = std::filesystem;

class CdWindowProgress : public test::CdWindow {
protected:
  // A "leech" that runs the real one and passes each line of its output
  // on a tenth of a second later, so a track takes a few seconds.
  void paceTheGrabber() {
    const std::string slow = dir.path() + "slow/";
    fs::create_directories(slow);
    test::WriteFile(slow + "leech", std::string("#!/bin/bash\nset -o pipefail\n'") + LEECH_BINARY +
                                        "' \"$@\" | while IFS= read -r line; do printf '%s\\n' \"$line\"; sleep 0.1; done\n");
    fs::permissions(slow + "leech", fs::perms::owner_all);
    settings.LeechSet.LeechPath = slow;
  }
};

TEST_F(CdWindowProgress, AGrabShowsItsTrackPartWayAndTheRowEmptiesAfter) {
  EXPECT_TRUE(find<QProgressBar>("ProgressGrab")->isHidden()) << "no empty bar before the first grab";
  click("BitBtn1");
  untilIdle();
  ASSERT_EQ(list()->count(), 9) << messagesShown();
  paceTheGrabber();
  clickRow(7);  // track 2
  click("BitBtnLeech");

  auto* label = find<QLabel>("LabelGrabTrack");
  auto* bar = find<QProgressBar>("ProgressGrab");
  const QRegularExpression shown(QStringLiteral("^Track (\\d+): (\\d+)%$"));
  QString partWay;
  EXPECT_TRUE(QTest::qWaitFor([&] {
    const QRegularExpressionMatch match = shown.match(label->text());
    const int percent = match.hasMatch() ? match.captured(2).toInt() : 0;
    if (percent > 0 && percent < 100 && bar->value() == percent && bar->isTextVisible() && !bar->isHidden())
      partWay = label->text();
    return !partWay.isEmpty() || !lampLit();
  }, 60'000));
  EXPECT_TRUE(partWay.startsWith("Track 2: ")) << "seen: " << partWay.toStdString() << messagesShown();
  EXPECT_EQ(label->toolTip(), label->text());

  untilIdle();
  EXPECT_EQ(bar->value(), 0);
  EXPECT_FALSE(bar->isTextVisible());
  EXPECT_TRUE(bar->isHidden()) << "no empty bar between grabs";
  EXPECT_EQ(label->text(), "");
  EXPECT_TRUE(fs::is_regular_file(settings.LeechSet.TempPath + "Track_02.wav")) << messagesShown();
}

}  // namespace
}  // namespace tonvik

namespace tonvik {
namespace {

// With AutoEncode a grabbed track is encoded before the next grab: the row
// says so, rather than keeping the grab's last "100%" the whole time.
TEST_F(CdWindowProgress, AnAutoEncodedTrackShowsAsBeingEncodedNotAsAGrabAt100) {
  click("BitBtn1");
  untilIdle();
  ASSERT_EQ(list()->count(), 9) << messagesShown();
  // An encoder that waits for the test, then writes its MP3 and says the banner.
  const std::string release = dir.path() + "release";
  settings.EncoderSet.EncoderPath = dir.path() + "encoder";
  test::WriteFile(settings.EncoderSet.EncoderPath,
                  "#!/bin/sh\nwhile [ ! -e '" + release + "' ]; do sleep 0.05; done\n"
                  "printf x > \"$2\"\nprintf 'Thank you for using layer3, bye!\\n\\n' >&2\n");
  fs::permissions(settings.EncoderSet.EncoderPath, fs::perms::owner_all);
  click("RadioButtonAutoEncode");
  clickRow(7);  // track 2
  click("BitBtnLeech");

  auto* label = find<QLabel>("LabelGrabTrack");
  auto* bar = find<QProgressBar>("ProgressGrab");
  // The encoding run's timer and UI thread are the test's to drive.
  const auto pump = [&] {
    ui.runPending();
    if (encodeTimer.active) encoding.TimerCheckOnTimer();
  };
  bool sawEncoding = false, sawFullGrabWhileEncoding = false;
  EXPECT_TRUE(QTest::qWaitFor([&] {
    pump();
    const bool encoderRunning = !encoding.runningJobs().empty();
    sawEncoding = sawEncoding || (encoderRunning && label->text() == "Track 2: encoding" && !bar->isTextVisible());
    sawFullGrabWhileEncoding = sawFullGrabWhileEncoding || (encoderRunning && label->text() == "Track 2: 100%");
    return sawEncoding || !lampLit();
  }, 60'000)) << messagesShown();
  EXPECT_TRUE(sawEncoding) << "last: " << label->text().toStdString() << messagesShown();
  EXPECT_FALSE(sawFullGrabWhileEncoding);

  test::WriteFile(release, "");
  EXPECT_TRUE(QTest::qWaitFor([&] {
    pump();
    return caption() == "CD Leeching" && !lampLit() && !encoding.active();
  }, 60'000)) << messagesShown();
  EXPECT_EQ(label->text(), "");
  EXPECT_TRUE(fs::exists(settings.EnvSet.OutPath + "Track_02.mp3")) << messagesShown();
}

}  // namespace
}  // namespace tonvik
