// The CD window's idle and busy appearances and how a scan by the real
// grabber moves it from one to the other; what "All Tracks" selects; and
// Cancel or the window manager's close while a scan is going on.
#include <QCoreApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QTest>
#include <atomic>
#include <gtest/gtest.h>

#include "tests/cdgrab_window/cd_window_fixture.h"
#include "tests/wait_until.h"

namespace tonvik {
namespace {

class CdWindowStates : public test::CdWindow {
protected:
  // Everything DISABLEUI and ENABLEUI switch, looked at on the widgets.
  void expectAppearance(bool busy) const {
    SCOPED_TRACE(busy ? "busy" : "idle");
    EXPECT_EQ(lampLit(), busy);
    for (const char* control : {"BitBtn1", "BitBtnLeech", "GroupBox1", "GroupBox2", "ListBox1"})
      EXPECT_EQ(find(control)->isEnabled(), !busy) << control;
    for (const char* stays : {"ButtonCacel", "EditBaseName", "Label1"}) EXPECT_TRUE(find(stays)->isEnabled()) << stays;
    const QPalette::ColorGroup shown = busy ? QPalette::Disabled : QPalette::Active;
    EXPECT_EQ(list()->palette().color(shown, QPalette::Base), busy ? QColor(204, 204, 204) : QColor(Qt::black));
    EXPECT_EQ(list()->palette().color(shown, QPalette::Text), busy ? QColor(0, 96, 0) : QColor(0, 255, 0));
    // Busy here is a scan: "Now" stops it, and it has no track to finish.
    EXPECT_EQ(action("MenuItem10")->isEnabled(), busy);
    EXPECT_FALSE(action("MenuItem11")->isEnabled());
    // The loop refuses a query while it is busy: the menu must not offer one.
    for (const char* query : {"MenuItem1", "MenuItem2"}) EXPECT_EQ(action(query)->isEnabled(), !busy) << query;
    // The progress row is never greyed, and a scan is no grab: it stays empty.
    for (const char* row : {"LabelGrabTrack", "ProgressGrab"}) EXPECT_TRUE(find(row)->isEnabled()) << row;
    EXPECT_EQ(find<QProgressBar>("ProgressGrab")->value(), 0);
    EXPECT_FALSE(find<QProgressBar>("ProgressGrab")->isTextVisible());
    EXPECT_EQ(find<QLabel>("LabelGrabTrack")->text(), "");
  }
  void expectListedDisc() const {
    const std::vector<std::string> listed = rows();
    ASSERT_EQ(listed.size(), 6 + image.tracks.size()) << messagesShown();
    for (std::size_t track = 1; track <= image.tracks.size(); ++track)
      EXPECT_EQ(std::stoi(listed[5 + track]), static_cast<int>(track)) << listed[5 + track];
  }
};

TEST_F(CdWindowStates, StartsIdleEmptyWithTheDefaultChoices) {
  expectAppearance(false);
  EXPECT_EQ(caption(), "CD Leeching");
  EXPECT_EQ(list()->count(), 0);
  EXPECT_EQ(list()->selectionMode(), QAbstractItemView::ExtendedSelection);
  EXPECT_TRUE(find<QRadioButton>("RadioButtonAddToList")->isChecked());
  EXPECT_TRUE(find<QRadioButton>("RadioButtonSelectedTracks")->isChecked());
  EXPECT_EQ(form.afterGrabMode(), AfterGrab::AddToEncodingList);
  EXPECT_FALSE(form.allTracksChosen());
  EXPECT_FALSE(form.autoEncodeSelected());

  auto* baseName = find<QLineEdit>("EditBaseName");
  EXPECT_EQ(baseName->text(), "Track");
  EXPECT_EQ(form.baseName(), "Track");
  EXPECT_EQ(baseName->palette().color(QPalette::Text), QColor(0, 255, 0));
  EXPECT_EQ(baseName->palette().color(QPalette::Base), QColor(Qt::black));

  // The listing's columns line up when every character of the font in use
  // is as wide as the next. QFontInfo::fixedPitch() is no help there: it
  // is what fontconfig says, and it does not call Noto Sans Mono monospaced.
  const QFontInfo listFont(list()->font());
  const QFontMetricsF listMetrics(list()->font());
  for (const QChar c : QStringLiteral("il1.: 0WMm_"))
    EXPECT_EQ(listMetrics.horizontalAdvance(c), listMetrics.horizontalAdvance(u'W'))
        << "'" << QString(c).toStdString() << "' in " << listFont.family().toStdString();
  EXPECT_EQ(listFont.pointSize(), 10);
  EXPECT_FALSE(listFont.bold());
  EXPECT_TRUE(QFontInfo(find("BitBtn1")->font()).bold());
  EXPECT_FALSE(QFontInfo(find("RadioButtonAllTracks")->font()).bold());

  // The controls keep their places; the names panel, with its AccurateRip
  // column, widens the window to their right.
  EXPECT_EQ(form.minimumSize(), QSize(1190, 323));
  EXPECT_EQ(form.maximumSize(), QSize(1190, 323));
  const Qt::WindowFlags flags = form.windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(form.WindowOpen());
}

TEST_F(CdWindowStates, ScanIsBusyUntilTheGrabberHasListedTheDisc) {
  click("BitBtn1");
  // The first tick of the query timer is a second away at the earliest.
  expectAppearance(true);
  EXPECT_EQ(caption(), "Scanning CD...");
  EXPECT_EQ(list()->count(), 0);

  untilIdle();
  expectAppearance(false);
  expectListedDisc();
  EXPECT_TRUE(selectedRows().empty());
  EXPECT_TRUE(messages.texts().empty()) << messagesShown();
}

// The grabber's end is heard when the launcher tells of it, not at the
// query timer's next tick: once told, the queued calls alone, with no
// timer event let through, bring the window back with the disc listed.
TEST_F(CdWindowStates, TheScanEndsAsTheLauncherTellsOfIt) {
  std::atomic<int> told{0};
  // Added after the window's own listener, so the window's call is queued first.
  const int listener = launcher.AddSessionEndedListener([&](std::uint16_t) { ++told; });
  click("BitBtn1");
  ASSERT_TRUE(test::WaitUntil([&] { return told > 0; }));
  launcher.RemoveSessionEndedListener(listener);
  QCoreApplication::sendPostedEvents();
  expectAppearance(false);
  expectListedDisc();
  EXPECT_TRUE(messages.texts().empty()) << messagesShown();
}

TEST_F(CdWindowStates, AllTracksSelectsTheTrackRowsOfAScannedDiscOnly) {
  click("RadioButtonAllTracks");
  EXPECT_TRUE(selectedRows().empty()) << "nothing is listed";

  // A disc description fills the list with rows that are no tracks.
  action("MenuItem2")->trigger();
  EXPECT_EQ(caption(), "Talking to CD-ROM Drive about CD...");
  untilIdle();
  ASSERT_GT(list()->count(), 6) << messagesShown();
  click("RadioButtonAllTracks");
  EXPECT_TRUE(selectedRows().empty()) << "a description is no table of contents";

  click("BitBtn1");
  untilIdle();
  expectListedDisc();
  EXPECT_EQ(selectedRows(), (std::vector<int>{6, 7, 8})) << "chosen before the scan, applied at its end";

  click("RadioButtonSelectedTracks");
  clickRow(7);
  EXPECT_EQ(selectedRows(), (std::vector<int>{7}));
  click("RadioButtonAllTracks");
  EXPECT_EQ(selectedRows(), (std::vector<int>{6, 7, 8}));
  EXPECT_TRUE(messages.texts().empty()) << messagesShown();
}

TEST_F(CdWindowStates, CancelOrCloseHidesTheWindowAndLetsTheScanFinish) {
  const struct {
    const char* how;
    std::function<void()> leave;
  } ways[] = {
      {"Cancel", [&] { click("ButtonCacel"); }},
      {"the window manager's close", [&] { form.close(); }},
  };
  bool firstShowing = true;
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    form.show();
    form.setWindowOpen(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(list()->count(), firstShowing ? 0 : 9) << "the list keeps its rows between showings";
    firstShowing = false;
    click("BitBtn1");
    way.leave();
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.WindowOpen());
    EXPECT_EQ(caption(), "Scanning CD...") << "the query goes on";
    untilIdle();
    expectListedDisc();
  }
  EXPECT_TRUE(messages.texts().empty()) << messagesShown();
}

}  // namespace
}  // namespace tonvik
