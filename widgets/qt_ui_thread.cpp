#include "widgets/qt_ui_thread.h"

#include <QMetaObject>
#include <QObject>
#include <mutex>
#include <utility>

namespace tonvik {

// The context object that the queued calls go to lives on the UI thread.
// The mutex keeps a post from reaching it while the owner lets it go.
struct QtUiThread::Poster::Shared {
  std::mutex mutex;
  QObject* context = nullptr;  // null once the owner has gone
};

QtUiThread::QtUiThread() : shared_(std::make_shared<Shared>()) { shared_->context = new QObject; }

QtUiThread::~QtUiThread() {
  QObject* context = nullptr;
  {
    std::lock_guard lock(shared_->mutex);
    context = std::exchange(shared_->context, nullptr);
  }
  // Deleting the context drops the calls still queued for it. Qt lets a
  // receiver go inside its own queued call, so a task may destroy the
  // QtUiThread that runs it (a window closed from its own handler).
  delete context;
}

void QtUiThread::post(std::function<void()> task) { poster().post(std::move(task)); }

void QtUiThread::Poster::post(std::function<void()> task) {
  std::lock_guard lock(shared_->mutex);
  if (!shared_->context) return;
  QMetaObject::invokeMethod(shared_->context, std::move(task), Qt::QueuedConnection);
}

}  // namespace tonvik
