// The check timer on a QTimer: ticks keep coming until it is stopped, a
// start while running begins the interval anew, and a handler may stop it.
#include "widgets/qt_run_timer.h"

#include <gtest/gtest.h>

#include <QTest>

namespace tonvik {
namespace {

constexpr int kPatienceMs = 30000;
constexpr int kHourMs = 60 * 60 * 1000;

TEST(QtRunTimerTest, TicksRepeatUntilStoppedAndAStartBeginsTheIntervalAnew) {
  int ticks = 0;
  QtRunTimer timer([&] { ++ticks; });
  EXPECT_FALSE(timer.isActive());
  timer.start(5);
  EXPECT_TRUE(timer.isActive());
  EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 3; }, kPatienceMs));

  timer.stop();
  EXPECT_FALSE(timer.isActive());
  int seen = ticks;
  QTest::qWait(100);  // ticks that kept coming would arrive meanwhile
  EXPECT_EQ(ticks, seen);

  timer.start(5);
  EXPECT_TRUE(QTest::qWaitFor([&] { return ticks > seen; }, kPatienceMs));

  // Restarted with an hour: the running 5 ms interval is gone.
  timer.start(kHourMs);
  EXPECT_TRUE(timer.isActive());
  seen = ticks;
  QTest::qWait(100);
  EXPECT_EQ(ticks, seen);
}

TEST(QtRunTimerTest, ATickThatStopsTheTimerIsItsLast) {
  int ticks = 0;
  std::unique_ptr<QtRunTimer> timer;
  timer = std::make_unique<QtRunTimer>([&] {
    ++ticks;
    timer->stop();
  });
  timer->start(5);
  EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 1; }, kPatienceMs));
  QTest::qWait(100);
  EXPECT_EQ(ticks, 1);
  EXPECT_FALSE(timer->isActive());
}

}  // namespace
}  // namespace tonvik
