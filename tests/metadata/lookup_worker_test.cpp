// The lookup's one background thread: tasks in the order given, never two
// at once, and an end that waits for the running task but not the rest.
#include "metadata/lookup_worker.h"

#include <chrono>
#include <future>
#include <vector>

#include <gtest/gtest.h>

namespace tonvik {
namespace {

TEST(LookupWorker, RunsTasksOneAfterAnotherInTheirOrder) {
  std::vector<int> order;  // touched by the worker only, read after the end
  std::promise<void> done;
  {
    LookupWorker worker;
    for (int i = 0; i < 50; ++i) worker.post([&order, i] { order.push_back(i); });
    worker.post([&] { done.set_value(); });
    done.get_future().wait();
  }
  ASSERT_EQ(order.size(), 50u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
}

TEST(LookupWorker, TheEndWaitsForTheRunningTaskAndDropsTheWaitingOnes) {
  std::promise<void> started;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  bool runningFinished = false;
  bool waitingRan = false;
  std::thread releaser;
  {
    LookupWorker worker;
    worker.post([&] {
      started.set_value();
      released.wait();
      runningFinished = true;
    });
    worker.post([&] { waitingRan = true; });
    started.get_future().wait();
    // The end comes while the first task runs; it lets it go a moment later.
    releaser = std::thread([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      release.set_value();
    });
  }
  releaser.join();
  EXPECT_TRUE(runningFinished);
  EXPECT_FALSE(waitingRan);
}

}  // namespace
}  // namespace tonvik
