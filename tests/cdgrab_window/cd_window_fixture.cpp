#include "tests/cdgrab_window/cd_window_fixture.h"

#include <cstdlib>
#include <filesystem>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

#include "tests/launcher_beside.h"
#include "widgets/led.h"

namespace tonvik::test {

namespace fs = std::filesystem;

SessionLauncherOptions BesideTheGrabber() { return LauncherBeside(LEECH_BINARY); }

CdWindow::CdWindow() {
  // The tests close the window; that must not end the application.
  QApplication::setQuitOnLastWindowClosed(false);
  fixtures::writeImage(image, dir.path() + "disc");
  ApplyStartupDefaults(settings, {"l3enc", BesideTheGrabber().exeDir, dir.path() + "mp3/", dir.path() + "tmp/",
                                  dir.path() + "disc/" + image.name + ".cue"});
  settings.StartDir = dir.path();
  // Only the lookup's own tests go online, to a loopback server of theirs.
  settings.DiscSet.LookUpOnline = false;
  ::setenv("XDG_CACHE_HOME", (dir.path() + "cache").c_str(), 1);
  fs::create_directories(settings.LeechSet.TempPath);
  fs::create_directories(settings.EnvSet.OutPath);
  RunStopped = false;
  LeechStopped = false;
}

CdWindow::~CdWindow() {
  // A run still going would tick into a window that is being destroyed.
  untilIdle();
}

void CdWindow::click(const char* name) const {
  auto* button = find<QAbstractButton>(name);
  ASSERT_TRUE(button);
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

void CdWindow::clickRow(int row, Qt::KeyboardModifiers modifiers) const {
  QListWidgetItem* item = list()->item(row);
  ASSERT_TRUE(item) << "no row " << row;
  QTest::mouseClick(list()->viewport(), Qt::LeftButton, modifiers, list()->visualItemRect(item).center());
}

std::vector<std::string> CdWindow::rows() const {
  std::vector<std::string> texts;
  for (int i = 0; i < list()->count(); ++i) texts.push_back(list()->item(i)->text().toStdString());
  return texts;
}

std::vector<int> CdWindow::selectedRows() const {
  std::vector<int> selected;
  for (int i = 0; i < list()->count(); ++i)
    if (list()->item(i)->isSelected()) selected.push_back(i);
  return selected;
}

bool CdWindow::lampLit() const { return find<TLed>("LedCD")->LedCondition(); }

void CdWindow::untilIdle() const {
  // Generous: the machine may be slow and busy, and a grab tick comes
  // only every 2.5 seconds.
  EXPECT_TRUE(QTest::qWaitFor([&] { return caption() == "CD Leeching" && !lampLit(); }, 60'000))
      << "still " << caption() << messagesShown();
}

std::string CdWindow::messagesShown() const {
  std::string all;
  for (const std::string& text : messages.texts()) all += "\n  box: " + text;
  return all;
}

}  // namespace tonvik::test
