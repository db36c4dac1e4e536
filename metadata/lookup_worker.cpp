/*
 * Posted tasks queue under one mutex and run one at a time on the thread, which sleeps on the
 * condition variable while the queue is empty.
 */
#include "metadata/lookup_worker.h"

namespace tonvik {

LookupWorker::LookupWorker() : thread_([this] { run(); }) {}

LookupWorker::~LookupWorker() {
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
    tasks_.clear();
  }
  wake_.notify_one();
  thread_.join();
}

void LookupWorker::post(Task task) {
  {
    std::lock_guard lock(mutex_);
    if (ending_) return;
    tasks_.push_back(std::move(task));
  }
  wake_.notify_one();
}

void LookupWorker::run() {
  for (;;) {
    Task task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return ending_ || !tasks_.empty(); });
      if (ending_) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    // Runs with the mutex released, so a task may itself post another without deadlocking.
    task();
  }
}

}  // namespace tonvik
