// One background thread that runs the lookup's tasks in the order given,
// so a disc's lookup, the user's choice of release and the cache writes of
// the user's edits never race one another and never hold the UI thread.
// The destructor drops what has not started and waits for the task that
// has; a task that may take long watches the stop flag it is given.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace tonvik {

class LookupWorker {
public:
  using Task = std::function<void()>;

  LookupWorker();
  ~LookupWorker();
  LookupWorker(const LookupWorker&) = delete;
  LookupWorker& operator=(const LookupWorker&) = delete;

  // Any thread.
  void post(Task task);

private:
  void run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Task> tasks_;
  bool ending_ = false;
  std::thread thread_;  // last: it starts once the rest is ready
};

}  // namespace tonvik
