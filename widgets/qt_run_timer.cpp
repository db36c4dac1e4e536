/*
 * Repeats a handler through an owned QTimer until stopped or destroyed.
 */
#include "widgets/qt_run_timer.h"

#include <QTimer>

namespace tonvik {

QtRunTimer::QtRunTimer(std::function<void()> onTick) : timer_(std::make_unique<QTimer>()) {
  timer_->setSingleShot(false);
  QObject::connect(timer_.get(), &QTimer::timeout, [onTick = std::move(onTick)] { onTick(); });
}

// Must stay here, where QTimer is complete for unique_ptr to delete.
QtRunTimer::~QtRunTimer() = default;

// On a running timer this restarts the interval.
void QtRunTimer::start(int intervalMs) { timer_->start(intervalMs); }

void QtRunTimer::stop() { timer_->stop(); }

bool QtRunTimer::isActive() const { return timer_->isActive(); }

}  // namespace tonvik
