#include "widgets/qt_ui_thread.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <deque>
#include <mutex>
#include <utility>

namespace tonvik {

// The tasks wait in a queue of our own, under our own mutex; Qt's event
// queue carries only a bare event telling the context object on the UI
// thread to run the next one. So each task passes between threads through
// this mutex, which ThreadSanitizer follows, and not through Qt's locking
// inside its library, which it cannot see. The mutex also keeps a post
// from reaching the context while the owner lets it go.
struct QtUiThread::Poster::Shared {
  std::mutex mutex;
  QObject* context = nullptr;  // null once the owner has gone
  std::deque<std::function<void()>> tasks;
};

namespace {

using TaskQueue = std::deque<std::function<void()>>;

// Lives on the UI thread; one posted event for each queued task.
class TaskContext : public QObject {
public:
  TaskContext(std::mutex& mutex, TaskQueue& tasks) : mutex_(mutex), tasks_(tasks) {}

protected:
  // Qt hands over our events without this reading them: the posting
  // thread made them, and all it means is "run the next task".
  void customEvent(QEvent*) override {
    std::function<void()> task;
    {
      std::lock_guard lock(mutex_);
      if (tasks_.empty()) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    // The task may destroy the QtUiThread and with it this object (a window
    // closed from its own handler): nothing of this is touched after it.
    task();
  }

private:
  // The owner's, which outlive this: it deletes this before letting them go.
  std::mutex& mutex_;
  TaskQueue& tasks_;
};

}  // namespace

QtUiThread::QtUiThread() : shared_(std::make_shared<Shared>()) {
  shared_->context = new TaskContext(shared_->mutex, shared_->tasks);
}

QtUiThread::~QtUiThread() {
  QObject* context = nullptr;
  TaskQueue dropped;
  {
    std::lock_guard lock(shared_->mutex);
    context = std::exchange(shared_->context, nullptr);
    dropped.swap(shared_->tasks);
  }
  // Deleting the context drops its events still queued; the tasks they
  // stood for go with `dropped`, outside the lock.
  delete context;
}

void QtUiThread::post(std::function<void()> task) { poster().post(std::move(task)); }

void QtUiThread::Poster::post(std::function<void()> task) {
  std::lock_guard lock(shared_->mutex);
  if (!shared_->context) return;
  shared_->tasks.push_back(std::move(task));
  // The context is ours alone, so any user event type will do.
  QCoreApplication::postEvent(shared_->context, new QEvent(QEvent::User));
}

}  // namespace tonvik
