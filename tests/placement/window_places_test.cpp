// The shell's placing rules on screens of other sizes than the test
// display's: kept on the screen, clear of the main window where there is
// room, and overlapping it least where there is none.
#include <gtest/gtest.h>

#include "app/window_places.h"

namespace tonvik {
namespace {

TEST(WindowPlaces, TheMainWindowIsLiftedOnlyAsFarAsTheCdWindowNeeds) {
  const QRect tall(0, 0, 1280, 2000);
  EXPECT_EQ(MainWindowFramePlace(tall, {300, 400}, {600, 300}), CentredFramePlace(tall, {300, 400}));
  const QRect shortScreen(0, 0, 1280, 800);
  const QPoint lifted = MainWindowFramePlace(shortScreen, {300, 400}, {600, 300});
  EXPECT_EQ(lifted.x(), 490);
  EXPECT_EQ(lifted.y() + 400 + 8 + 300 + 8, 800);
  EXPECT_EQ(MainWindowFramePlace(QRect(0, 0, 1280, 600), {300, 400}, {600, 300}).y(), 0);  // never off the top
}

TEST(WindowPlaces, TheCdWindowStaysOnTheScreenAndClearsTheMainWindowWhereThereIsRoom) {
  const QRect area(0, 0, 1920, 1080);
  const QSize cd(640, 350);
  const QRect main(QPoint(800, 500), QSize(350, 420));  // right of its usual place
  const QPoint at = CdWindowFramePlace(area, cd, main);
  EXPECT_TRUE(area.contains(QRect(at, cd)));
  EXPECT_FALSE(QRect(at, cd).intersects(main));
  // The main window where the CD window would go: it moves aside.
  const QRect inTheWay(QPoint(100, 600), QSize(350, 420));
  const QPoint aside = CdWindowFramePlace(area, cd, inTheWay);
  EXPECT_TRUE(area.contains(QRect(aside, cd)));
  EXPECT_FALSE(QRect(aside, cd).intersects(inTheWay));
  // No room anywhere: still fully on the screen.
  const QRect small(0, 0, 800, 600);
  const QPoint squeezed = CdWindowFramePlace(small, cd, QRect(QPoint(225, 90), QSize(350, 420)));
  EXPECT_TRUE(small.contains(QRect(squeezed, cd)));
}

}  // namespace
}  // namespace tonvik
