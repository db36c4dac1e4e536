// Calls back onto the UI thread: tasks from any thread run later on the UI
// thread, in the order each thread posted them, and none runs once the
// QtUiThread has gone, however the posts and its destruction interleave.
#include "widgets/qt_ui_thread.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tonvik {
namespace {

constexpr int kPatienceMs = 30000;

bool onUiThread() { return QThread::currentThread() == QCoreApplication::instance()->thread(); }

TEST(QtUiThreadTest, TasksFromManyThreadsRunLaterOnTheUiThreadInOrderPerThread) {
  constexpr int kThreads = 4;
  constexpr int kTasksEach = 500;
  struct Ran {
    int thread;
    int seq;
    bool onUi;
  };
  std::mutex mutex;
  std::vector<Ran> ran;
  QtUiThread ui;

  bool ranFromUi = false;
  ui.post([&] { ranFromUi = true; });
  EXPECT_FALSE(ranFromUi) << "a task posted on the UI thread runs later, not inside post()";

  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t)
    posters.emplace_back([&, t] {
      for (int seq = 0; seq < kTasksEach; ++seq)
        ui.post([&, t, seq] {
          std::lock_guard lock(mutex);
          ran.push_back({t, seq, onUiThread()});
        });
    });
  for (std::thread& p : posters) p.join();
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        std::lock_guard lock(mutex);
        return ran.size() == std::size_t{kThreads * kTasksEach};
      },
      kPatienceMs));
  EXPECT_TRUE(ranFromUi);

  std::lock_guard lock(mutex);
  std::vector<int> next(kThreads, 0);
  for (const Ran& r : ran) {
    EXPECT_TRUE(r.onUi) << "thread " << r.thread << " task " << r.seq;
    EXPECT_EQ(r.seq, next[r.thread]++) << "thread " << r.thread;
  }
}

TEST(QtUiThreadTest, TasksStillQueuedWhenItGoesNeverRun) {
  for (const bool byItsOwnTask : {false, true}) {
    SCOPED_TRACE(byItsOwnTask ? "destroyed by one of its tasks" : "destroyed by its owner");
    auto ui = std::make_unique<QtUiThread>();
    QtUiThread::Poster poster = ui->poster();
    std::vector<int> ran;
    ui->post([&] { ran.push_back(1); });
    ui->post([&] {
      ran.push_back(2);
      if (byItsOwnTask) ui.reset();  // as a window closed from its own handler
    });
    ui->post([&] { ran.push_back(3); });
    poster.post([&] { ran.push_back(4); });
    if (!byItsOwnTask) {
      ui.reset();
      poster.post([&] { ran.push_back(5); });  // after it has gone
    } else {
      EXPECT_TRUE(QTest::qWaitFor([&] { return !ui; }, kPatienceMs));
      poster.post([&] { ran.push_back(5); });
    }
    QTest::qWait(100);  // whatever is still queued would run now
    const std::vector<int> expected = byItsOwnTask ? std::vector<int>{1, 2} : std::vector<int>{};
    EXPECT_EQ(ran, expected);
  }
}

TEST(QtUiThreadTest, PostsRacingItsDestructionAreDroppedSafely) {
  constexpr int kThreads = 3;
  constexpr int kPostsAfterwards = 2000;
  auto ui = std::make_unique<QtUiThread>();
  std::atomic<bool> gone = false;
  int ranBefore = 0;
  int ranAfter = 0;
  std::atomic<int> postersDone = 0;
  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t)
    posters.emplace_back([&, poster = ui->poster()]() mutable {
      // Posts all the while, through the destruction and well after it.
      for (int after = 0; after < kPostsAfterwards;) {
        poster.post([&] { ++(gone ? ranAfter : ranBefore); });
        if (gone) ++after;
      }
      ++postersDone;
    });
  EXPECT_TRUE(QTest::qWaitFor([&] { return ranBefore >= 100; }, kPatienceMs));
  gone = true;
  ui.reset();
  EXPECT_TRUE(QTest::qWaitFor([&] { return postersDone == kThreads; }, kPatienceMs));
  for (std::thread& p : posters) p.join();
  QTest::qWait(100);
  EXPECT_EQ(ranAfter, 0);
}

}  // namespace
}  // namespace tonvik
