// The shell's message boxes belong to the window that raised them: a box
// from the CD window is the CD window's child, titled with its title and
// shown over it; one from the main window likewise over the main window.
// The texts stay as the windows give them.
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "cdgrab/form_cd.h"
#include "encoding/main_form.h"
#include "tests/placement/shell_start.h"
#include "tests/widgets/box_answerer.h"

namespace tonvik {
namespace {

using namespace test;

// Where the open box stands, and the frame of the window it should be over.
struct Standing {
  QRect box;
  QRect over;
};

Standing standingOf(QWidget& window) {
  QWidget* box = QApplication::activeModalWidget();
  return {box ? box->frameGeometry() : QRect(), window.frameGeometry()};
}

class ShellBoxes : public ::testing::Test {
protected:
  ShellBoxes() : shell(StartShell(dir)) { shell->showMainWindow(); }
  ~ShellBoxes() override { shell.reset(); }

  TempDir dir;
  std::unique_ptr<ApplicationShell> shell;
};

TEST_F(ShellBoxes, ABoxFromTheCdWindowIsTheCdWindowsAndShowsOverIt) {
  TFormCD& cd = shell->FormCD();
  QTest::mouseClick(shell->MainForm().findChild<QPushButton*>("BitBtnOpenCD"), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&cd));
  Standing standing;
  BoxAnswerer answerer(BoxAnswer::Ok, [&] { standing = standingOf(cd); });
  // Grab with no disc listed.
  QTest::mouseClick(cd.findChild<QPushButton*>("BitBtnLeech"), Qt::LeftButton);

  ASSERT_EQ(answerer.seen().size(), 1u);
  const SeenBox& box = answerer.seen().front();
  EXPECT_EQ(box.text, "Hmmm... Which track shall I grab?");
  EXPECT_EQ(box.parent, &cd);
  EXPECT_EQ(box.title, cd.windowTitle());
  EXPECT_TRUE(standing.over.contains(standing.box.center()))
      << "box centre " << standing.box.center().x() << "," << standing.box.center().y();
}

TEST_F(ShellBoxes, ABoxFromTheMainWindowIsTheMainWindowsAndShowsOverIt) {
  TMainForm& main = shell->MainForm();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
  Standing standing;
  BoxAnswerer answerer(BoxAnswer::Ok, [&] { standing = standingOf(main); });
  QTest::mouseClick(main.findChild<QPushButton*>("BitBtnRun"), Qt::LeftButton);

  ASSERT_EQ(answerer.seen().size(), 1u);
  const SeenBox& box = answerer.seen().front();
  EXPECT_EQ(box.text, "Encoding List is empty!");
  EXPECT_EQ(box.parent, &main);
  EXPECT_EQ(box.title, main.windowTitle());
  EXPECT_TRUE(standing.over.contains(standing.box.center()))
      << "box centre " << standing.box.center().x() << "," << standing.box.center().y();
}

}  // namespace
}  // namespace tonvik
