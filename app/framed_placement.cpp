#include "app/framed_placement.h"

#include <QEvent>
#include <QMargins>
#include <QWidget>
#include <QWindow>

namespace tonvik {
namespace {

// Long enough for a window manager on a loaded machine to frame a window.
constexpr int kFrameWaitMs = 5000;

}  // namespace

FramedPlacement::FramedPlacement(QWidget& window) : window_(&window) {
  giveUp_.setSingleShot(true);
  giveUp_.setInterval(kFrameWaitMs);
  connect(&giveUp_, &QTimer::timeout, this, &FramedPlacement::stopWatching);
}

void FramedPlacement::show(Place place) {
  place_ = std::move(place);
  window_->move(place_(window_->frameGeometry().size()));
  window_->show();
  if (QWindow* handle = window_->windowHandle()) {
    handle->installEventFilter(this);
    giveUp_.start();
    placeIfFramed();  // already framed: shown before
  }
}

bool FramedPlacement::eventFilter(QObject* watched, QEvent* event) {
  // The frame comes with the window manager's reparenting, which Qt reads
  // by the time the window is exposed or moved into it.
  switch (event->type()) {
    case QEvent::Expose:
    case QEvent::Move:
    case QEvent::Resize:
      placeIfFramed();
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

void FramedPlacement::placeIfFramed() {
  if (!window_ || !giveUp_.isActive()) return;
  QWindow* handle = window_->windowHandle();
  if (!handle || handle->frameMargins().isNull()) return;
  stopWatching();
  const QSize frame = window_->frameGeometry().size();
  window_->move(place_(frame));
}

void FramedPlacement::stopWatching() {
  giveUp_.stop();
  if (window_ && window_->windowHandle()) window_->windowHandle()->removeEventFilter(this);
}

}  // namespace tonvik
