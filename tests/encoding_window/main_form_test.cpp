// The main window under the offscreen platform, driven through its widgets:
// its idle and running appearance, the list's clicks, the menus, the first
// start without tonvik.ini, its closing with the CD window open, and file
// names that look like markup shown as they are. The
// sessions are scripted here; the end-to-end tests run the real encoder.
#include <cerrno>
#include <filesystem>

#include <QAccessible>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "encoding/main_form.h"
#include "tests/encoding_window/main_form_fixture.h"
#include "tests/hostile_text.h"
#include "tests/recording_messages.h"
#include "tests/run_fakes.h"
#include "tests/stored_settings.h"
#include "tests/temp_dir.h"
#include "widgets/led.h"

namespace tonvik {
namespace {

namespace fs = std::filesystem;
using namespace test;

// Works the form through clicks and menu actions and reads the outcome from its widgets, the
// encoding list and the recorded messages. Tests store settings before create(); the one that
// leaves this out gets the first start. The file dialog returns `chosen`, so it is filled before
// each add. A run is an add, a click on BitBtnRun, a wait for the scripted session and Led1, then
// finishLast with the encoder's closing text and a wait for Led1 to go dark. The last suite
// repeats such a run for a table of awkward names.
TEST_F(MainFormTest, StartsIdleWithTheSwitchPanelAsItStands) {
  storeSettings();
  create();
  EXPECT_TRUE(form->settingsLoaded());
  EXPECT_EQ(form->windowTitle(), "Tonvik   -  v0.55 alpha");
  expectIdle("at start");
  EXPECT_TRUE(find<QCheckBox>("CheckBoxApllayALL")->isChecked());
  // One bit rate in three forms: slider position 8, 128 in the edit field and 128000 in RunParam.
  EXPECT_EQ(find<QSlider>("TrackBarBR")->value(), 8);
  EXPECT_EQ(find<QLineEdit>("EditBitRate")->text(), "128");
  EXPECT_TRUE(find<QRadioButton>("RadioModeStereo")->isChecked());
  EXPECT_EQ(form->settings().RunParam.Bitrate, 128000);
}

TEST_F(MainFormTest, ARunGreysTheWindowAndItsEndBringsItBackWithTheModeChoice) {
  storeSettings();
  create();
  form->show();
  const std::string longName = wav("one - a title far too long for the row beside the bar.wav");
  chosen = {QString::fromStdString(longName)};
  action("MenuItem1")->trigger();
  // QTest clicks a widget's centre unless told otherwise, and a radio button takes clicks only on
  // its indicator and label. The point (6, 10) lands at the left end, where these are.
  QTest::mouseClick(find<QRadioButton>("RadioModeMono"), Qt::LeftButton, {}, QPoint(6, 10));
  ASSERT_TRUE(find<QRadioButton>("RadioModeMono")->isChecked());

  QTest::mouseClick(find<QPushButton>("BitBtnRun"), Qt::LeftButton);
  // The session and the lamp are waited for, not checked at once, because the run moves on through
  // the event loop.
  ASSERT_TRUE(QTest::qWaitFor([&] { return sessions.startCount() == 1; }, 30000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return led(); }, 30000));
  for (const char* name : {"BitBtnRun", "BitBtnOpenCD", "CheckBoxErase", "GroupBoxSwitch", "ListFiles", "RadioGroupMode",
                           "TrackBarBR", "EditBitRate"})
    EXPECT_FALSE(find<QWidget>(name)->isEnabled()) << name;
  EXPECT_NE(find<QWidget>("ListFiles")->styleSheet().indexOf("#cccccc"), -1);
  // Neither mode is shown as chosen during a run, so the choice has to be kept apart from the
  // buttons: -mod below shows that it reached the encoder, and the last checks that it comes back.
  EXPECT_FALSE(find<QRadioButton>("RadioModeStereo")->isChecked());
  EXPECT_FALSE(find<QRadioButton>("RadioModeMono")->isChecked());
  // These four are the reverse of the widgets above: expectIdle wants them disabled, and only a
  // run enables them.
  for (const char* name : {"MenuItem20", "MenuItem21", "PopupNow", "PopupOnSongCompleted"})
    EXPECT_TRUE(action(name)->isEnabled()) << name;
  // The list is greyed, but the menu items for adding, removing, settings and exit stay usable
  // during a run.
  for (const char* name : {"MenuItem1", "MenuItem2", "MenuItem3", "MenuItemExit", "MenuItem6", "MenuItem7"})
    EXPECT_TRUE(action(name)->isEnabled()) << name;
  const auto& args = sessions.last().command.args;  // the mono choice reached the encoder
  EXPECT_NE(std::find(args.begin(), args.end(), "-mod"), args.end());

  // The encoder's progress line as the launcher copies it: the row shows
  // the job, its name shortened so its percentage stays, and the bar.
  const std::string progressFile = sessions.last().command.stdoutCopyFile;
  ASSERT_FALSE(progressFile.empty());
  // Two redraws stand on one line, each begun by a carriage return: first 0%, then 40%. The row
  // has to report the later one.
  WriteFile(progressFile, "\r  0%  0:00.0 of 0:10.0        \r 40%  0:04.0 of 0:10.0  37.5x        ");
  auto* label = find<QLabel>("LabelRunningJobs");
  ASSERT_TRUE(QTest::qWaitFor([&] { return label->text().endsWith(" 40%"); }, 30000)) << label->text().toStdString();
  // The only job is 40% done, so the bar for the whole run stands at 40 too.
  expectProgressRow(40, label->text());
  // U+2026 is the ellipsis. The shortened name must keep its beginning, and the wait above has
  // already shown that the percentage survived at the end.
  EXPECT_TRUE(label->text().startsWith("one - ") && label->text().contains(QChar(0x2026))) << label->text().toStdString();
  EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width());
  // The tooltip carries what the row had to cut: the full path with the same percentage.
  EXPECT_EQ(label->toolTip().toStdString(), longName + " 40%");

  // The job ends with the banner; the check timer's ticks finish the run.
  sessions.finishLast("Thank you for using layer3, bye!\n\n");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !led(); }, 30000));
  expectIdle("after the run");
  EXPECT_TRUE(find<QRadioButton>("RadioModeMono")->isChecked());
  EXPECT_EQ(find<QListWidget>("ListFiles")->count(), 0);
}

// Told of the encoder's end, the window ends the run then: the queued
// calls alone, with no timer event let through, bring it back.
TEST_F(MainFormTest, ARunEndsAsTheLauncherTellsOfTheEncodersEnd) {
  storeSettings();
  create();
  form->show();
  chosen = {QString::fromStdString(wav("one.wav"))};
  action("MenuItem1")->trigger();
  QTest::mouseClick(find<QPushButton>("BitBtnRun"), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return sessions.startCount() == 1 && led(); }, 30000));

  // The session has to be finished before the form is told, so that the form finds the job ended
  // when it looks.
  sessions.finishLast("Thank you for using layer3, bye!\n\n");
  sessions.tellEnded(sessions.last().session);
  // Delivers the queued calls and returns. A qWaitFor here would also let the check timer fire,
  // and the run would then end even if the notice had been ignored.
  QCoreApplication::sendPostedEvents();
  expectIdle("once told");
  EXPECT_EQ(find<QListWidget>("ListFiles")->count(), 0);
}

TEST_F(MainFormTest, AClickOnTheListDoesNothingADoubleClickAddsFiles) {
  storeSettings();
  create();
  form->show();
  const std::string first = wav("first.wav"), second = wav("second.wav");
  chosen = {QString::fromStdString(first)};
  action("MenuItem1")->trigger();
  auto* list = find<QListWidget>("ListFiles");
  ASSERT_EQ(list->count(), 1);
  // visualItemRect answers in the viewport's coordinates, which is why the clicks go to the
  // viewport and not to the list widget.
  const QPoint onEntry = list->visualItemRect(list->item(0)).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, onEntry);
  EXPECT_EQ(dialogsOpened, 1);
  EXPECT_EQ(list->count(), 1);

  // second.wav is added and first.wav refused, which makes two entries and one message. The
  // refusal does not hold back the other file of the same choice.
  chosen = {QString::fromStdString(second), QString::fromStdString(first)};  // two at once, one already there
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, onEntry);
  EXPECT_EQ(dialogsOpened, 2);
  ASSERT_EQ(form->encodingList().count(), 2u);
  EXPECT_EQ(form->encodingList().entry(1), second);
  EXPECT_EQ(messages.texts(), std::vector<std::string>{"Already have this file!"});
}

// The empty space under the entries, and an empty list, take a double
// click as the entries do.
TEST_F(MainFormTest, ADoubleClickAnywhereOnTheListAddsFiles) {
  storeSettings();
  create();
  form->show();
  auto* list = find<QListWidget>("ListFiles");
  // Taken after show(), when the viewport has its real size. Ten pixels above the bottom edge is
  // clear of the one or two rows this test adds.
  const QPoint belowTheEntries(list->viewport()->width() / 2, list->viewport()->height() - 10);
  chosen = {QString::fromStdString(wav("first.wav"))};
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, belowTheEntries);
  EXPECT_EQ(dialogsOpened, 1) << "on an empty list";
  ASSERT_EQ(list->count(), 1);
  chosen = {QString::fromStdString(wav("second.wav"))};
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, belowTheEntries);
  EXPECT_EQ(dialogsOpened, 2) << "under the entries";
  EXPECT_EQ(list->count(), 2);
  // `chosen` still holds a file, so a dialog opened by the right button would show up in the
  // count.
  QTest::mouseDClick(list->viewport(), Qt::RightButton, {}, belowTheEntries);
  EXPECT_EQ(dialogsOpened, 2) << "only the left button adds";
}

TEST_F(MainFormTest, TheUsersSelectionReachesTheListAndRemoveSelectedTakesIt) {
  storeSettings();
  create();
  form->show();
  chosen = {QString::fromStdString(wav("a.wav")), QString::fromStdString(wav("b.wav")),
            QString::fromStdString(wav("c.wav"))};
  action("MenuItem1")->trigger();
  auto* list = find<QListWidget>("ListFiles");
  // The selection is made by a real click in the box and read back from the encoding list, which
  // is where "Remove selected" has to find it.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
  EXPECT_TRUE(form->encodingList().isSelected(1));
  action("PopupRemoveSelected")->trigger();
  ASSERT_EQ(list->count(), 2);
  // b.wav was row 1; with it gone c.wav has moved up into that row.
  EXPECT_EQ(list->item(1)->text().toStdString(), dir.path() + "c.wav");
  action("MenuItem2")->trigger();
  EXPECT_EQ(list->count(), 0);
}

TEST_F(MainFormTest, SettingsItemsOpenTheDialogOnTheirPages) {
  storeSettings();
  create();
  const std::pair<const char*, int> items[] = {{"MenuItem6", kGeneralPage}, {"MenuItem14", kLeechPage},
                                               {"MenuItem15", kPathsPage},  {"MenuItem7", kAboutPage},
                                               {"MenuItemAbout", kAboutPage}, {"PopupSettings", kGeneralPage},
                                               {"PopupAbout", kAboutPage}};
  for (const auto& [item, page] : items) {
    int shownPage = -1;
    // Queued before the trigger because the dialog is modal and trigger() returns only once it
    // closes. The callback runs inside the dialog's own event loop, notes the page and rejects the
    // dialog, which lets the test go on.
    QTimer::singleShot(0, form.get(), [&] {
      shownPage = form->settingsForm().findChild<QTabWidget*>("Notebook")->currentIndex();
      form->settingsForm().reject();
    });
    action(item)->trigger();
    EXPECT_EQ(shownPage, page) << item;
  }
}

// The main window gives its settings dialog the desktop's viewer for
// "Leech Help": the viewer's first check, a missing manual, is what shows.
TEST_F(MainFormTest, LeechHelpFromItsSettingsDialogReachesTheViewer) {
  storeSettings();
  create();
  // Changed in the live settings after the form is up. The directory does not exist, so looking
  // for the manual there fails with ENOENT.
  form->settings().LeechSet.LeechPath = dir.path() + "no-leech-here/";
  QTimer::singleShot(0, form.get(), [&] {
    QTest::mouseClick(form->settingsForm().findChild<QPushButton*>("Button4"), Qt::LeftButton);
    // Without this the modal dialog would stay open and the trigger below would not return.
    form->settingsForm().reject();
  });
  action("MenuItem14")->trigger();
  ASSERT_EQ(messages.texts().size(), 1u);
  // ENOENT is 2 on Linux, so the message ends in "Error Code: 2".
  EXPECT_EQ(messages.texts()[0],
            "Error - Something went wrong with Leech Help!\n\rError Code: " + std::to_string(ENOENT));
}

TEST_F(MainFormTest, FirstStartShowsTheSettingsDialogBeforeTheWindow) {
  bool dialogSeen = false;
  // The dialog opens while create() is still constructing the form, so the callback is queued
  // beforehand. `form` is still null when it runs, and neither it nor find() may be used inside.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<TSettingsForm*>(QApplication::activeModalWidget());
    ASSERT_TRUE(dialog);
    dialogSeen = true;
    // The main window can be looked for only among the top-level widgets here, as no pointer to it
    // has been handed out yet.
    for (QWidget* top : QApplication::topLevelWidgets())
      if (qobject_cast<TMainForm*>(top)) {
        EXPECT_FALSE(top->isVisible());
      }
    EXPECT_FALSE(dialog->findChild<QPushButton*>("Button2")->isVisible());
    // Button1 ends the dialog and lets the constructor finish; tonvik.ini exists afterwards.
    QTest::mouseClick(dialog->findChild<QPushButton*>("Button1"), Qt::LeftButton);
  });
  create();
  EXPECT_TRUE(dialogSeen);
  // This tells whether settings were there to load at the start, so it stays false although the
  // dialog has written the file since.
  EXPECT_FALSE(form->settingsLoaded());
  EXPECT_TRUE(fs::exists(dir.path() + "tonvik.ini"));
  expectIdle("after the first-run dialog");
}

TEST_F(MainFormTest, OpenCdShowsTheCdWindowAndClosingCancelsItFirst) {
  storeSettings();
  create();
  form->show();
  QTest::mouseClick(find<QPushButton>("BitBtnOpenCD"), Qt::LeftButton);
  EXPECT_TRUE(cd.shown);
  // The recording CD window counts as open since showFromMain, so closing the form has something
  // to cancel.
  form->close();
  EXPECT_TRUE(cd.cancelled);
}

TEST_F(MainFormTest, ExitAsksAndOnlyYesCloses) {
  storeSettings();
  create();
  form->show();
  // The answer is set before the click because the question is asked and answered while the click
  // is being handled.
  messages.answerNext(false);
  QTest::mouseClick(find<QPushButton>("BitBtnExit"), Qt::LeftButton);
  EXPECT_TRUE(form->isVisible());
  messages.answerNext(true);
  action("MenuItemExit")->trigger();
  EXPECT_FALSE(form->isVisible());
  // Both ways out, the button and the menu item, must ask: one question each.
  EXPECT_EQ(messages.shown().size(), 2u);
}

// The window grew by the progress row alone: it lies below the buttons,
// inside the window, its two parts side by side.
TEST_F(MainFormTest, TheProgressRowLiesBelowTheButtons) {
  storeSettings();
  create();
  form->show();
  // Positions are read only once the window is really on the screen and its layout has settled.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  QWidget* bevel = find<QWidget>("MainBevel");
  EXPECT_EQ(bevel->size(), QSize(351, 366));
  // The button's last pixel row is 311 + 26 - 1 = 336. The progress row must therefore start at
  // 337 or lower and, within the bevel's height of 366, end by 365.
  EXPECT_EQ(find<QWidget>("BitBtnRun")->geometry(), QRect(255, 311, 95, 26));
  QWidget* bar = find<QWidget>("ProgressRun");
  QWidget* label = find<QWidget>("LabelRunningJobs");
  for (QWidget* row : {bar, label}) {
    EXPECT_TRUE(bevel->rect().contains(row->geometry())) << row->objectName().toStdString();
    for (const char* above : {"BitBtnExit", "BitBtnOpenCD", "BitBtnRun", "Led1"})
      EXPECT_LT(find<QWidget>(above)->geometry().bottom(), row->geometry().top()) << above;
  }
  EXPECT_FALSE(bar->geometry().intersects(label->geometry()));
  // A label lower than its size hint would cut off its text.
  EXPECT_LE(label->sizeHint().height(), label->height());
}

TEST_F(MainFormTest, EveryControlHasAnAccessibleName) {
  storeSettings();
  create();
  form->show();
  for (QWidget* widget : form->findChildren<QWidget*>()) {
    // Widgets without a name, or with Qt's own "qt_" prefix, are inner parts of other widgets and
    // are not held to this rule.
    if (widget->objectName().isEmpty() || widget->objectName().startsWith("qt_")) continue;
    const bool control = qobject_cast<QAbstractButton*>(widget) || qobject_cast<QAbstractSlider*>(widget) ||
                         qobject_cast<QLineEdit*>(widget) || qobject_cast<QListWidget*>(widget) ||
                         qobject_cast<TLed*>(widget);
    if (!control) continue;
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    ASSERT_TRUE(accessible);
    // A name made only of blanks counts as missing.
    EXPECT_FALSE(accessible->text(QAccessible::Name).trimmed().isEmpty()) << widget->objectName().toStdString();
  }
  const auto name = [&](const char* object) {
    return QAccessible::queryAccessibleInterface(find<QWidget>(object))->text(QAccessible::Name).toStdString();
  };
  // These names are pinned word for word. The progress bar and the label are not among the control
  // types the loop picks, so this is their only check.
  EXPECT_EQ(name("TrackBarBR"), "Bit rate");
  EXPECT_EQ(name("Led1"), "Led1");
  EXPECT_EQ(name("ProgressRun"), "Encoding progress");
  EXPECT_EQ(name("LabelRunningJobs"), "Running jobs");
}

// A file named like markup is shown as named in the list, in the running
// job's row and in its tooltip. An image called "a" lies in the current
// directory, where rich text would look for the <img> of one name.
class MainFormHostileNames : public MainFormTest, public ::testing::WithParamInterface<const char*> {
protected:
  void SetUp() override {
    // The current directory belongs to the whole process, so it is remembered here and put back in
    // TearDown for the tests that follow.
    startedIn_ = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(dir.path())));
    // At 400 by 300 the image is far larger than the row. If a name were taken as rich text and
    // loaded it, the label's size hint would outgrow the limits checked in the test.
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::red);
    // The format is given because the file name "a" has no suffix to tell it.
    ASSERT_TRUE(image.save("a", "PNG"));
  }
  // TearDown runs before the fixture's members are destroyed, so the process has left the
  // temporary directory before `dir` goes.
  void TearDown() override { QDir::setCurrent(startedIn_); }

private:
  QString startedIn_;
};

TEST_P(MainFormHostileNames, ShowsTheNameAsItIsInTheListTheRunningRowAndItsTooltip) {
  storeSettings();
  create();
  form->show();
  const std::string path = dir.path() + GetParam();
  // A slash inside a name splits it into directories, and these must exist before the file can be
  // written.
  fs::create_directories(fs::path(path).parent_path());
  WriteFile(path, "RIFF");
  const QString shownPath = QString::fromStdString(path);
  chosen = {shownPath};
  action("MenuItem1")->trigger();
  auto* list = find<QListWidget>("ListFiles");
  ASSERT_EQ(list->count(), 1);
  EXPECT_EQ(list->item(0)->text().toStdString(), path);

  QTest::mouseClick(find<QPushButton>("BitBtnRun"), Qt::LeftButton);
  // Here the message list may be empty when the wait fails, so front() is guarded and a failure
  // without a message prints nothing extra.
  ASSERT_TRUE(QTest::qWaitFor([&] { return sessions.startCount() == 1 && led(); }, 30000))
      << (messages.texts().empty() ? "" : messages.texts().front());
  WriteFile(sessions.last().command.stdoutCopyFile, "\r 40%  0:04.0 of 0:10.0  37.5x        ");
  auto* label = find<QLabel>("LabelRunningJobs");
  ASSERT_TRUE(QTest::qWaitFor([&] { return label->text().endsWith(" 40%"); }, 30000)) << label->text().toStdString();
  const QString shown = ShownText(*label);
  // What the label displays must be its own text, character for character; markup that took effect
  // would make the two differ.
  EXPECT_EQ(shown.toStdString(), label->text().toStdString());
  // chopped(4) takes off " 40%", which is four characters, and leaves the name. It may have been
  // shortened, so its ends are enough. Only the last part of the path is compared, as the row
  // shows no directory.
  EXPECT_TRUE(shown.endsWith(" 40%") && ShowsNameOrItsEnds(shown.chopped(4), QFileInfo(shownPath).fileName()))
      << shown.toStdString();
  EXPECT_LE(label->sizeHint().height(), label->height());
  EXPECT_LE(label->sizeHint().width(), 2 * label->width());
  // Qt decides by itself whether a tooltip is rich text. The comparison is therefore with the text
  // as it would be displayed, not with the raw string.
  EXPECT_EQ(ShownAsAutoText(label->toolTip()).toStdString(), path + " 40%");

  sessions.finishLast("Thank you for using layer3, bye!\n\n");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !led(); }, 30000));
}

// Test names may hold only letters, digits and underscores, which these file names do not keep to,
// so each case is called by its index: Name0, Name1 and so on.
INSTANTIATE_TEST_SUITE_P(Names, MainFormHostileNames, ::testing::ValuesIn(kHostileNames),
                         [](const auto& info) { return "Name" + std::to_string(info.index); });

}  // namespace
}  // namespace tonvik
