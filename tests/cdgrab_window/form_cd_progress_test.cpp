// The CD window's progress row during a real grab: the real leech reads a
// generated disc image, its output paced by a wrapper so that a grab of a
// few seconds of sound lasts long enough for the row's refreshes to see
// it part-way.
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
    if (percent > 0 && percent < 100 && bar->value() == percent && bar->isTextVisible()) partWay = label->text();
    return !partWay.isEmpty() || !lampLit();
  }, 60'000));
  EXPECT_TRUE(partWay.startsWith("Track 2: ")) << "seen: " << partWay.toStdString() << messagesShown();
  EXPECT_EQ(label->toolTip(), label->text());

  untilIdle();
  EXPECT_EQ(bar->value(), 0);
  EXPECT_FALSE(bar->isTextVisible());
  EXPECT_EQ(label->text(), "");
  EXPECT_TRUE(fs::is_regular_file(settings.LeechSet.TempPath + "Track_02.wav")) << messagesShown();
}

}  // namespace
}  // namespace tonvik
