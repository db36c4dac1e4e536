// Shows a top-level window at a place worked out from its real frame. Until
// the window manager has framed a window, frameGeometry() is the bare
// window, so a place made from it before showing runs off the screen by
// the title bar and borders. The window is shown at the place its bare size
// gives, then moved once, when the frame is known. UI thread.
#pragma once

#include <functional>

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QTimer>

class QWidget;

namespace tonvik {

class FramedPlacement : public QObject {
public:
  // Where the frame's top-left corner goes for a frame of that size.
  using Place = std::function<QPoint(QSize frame)>;

  explicit FramedPlacement(QWidget& window);

  // Shows the window at `place`, and places it again from its frame.
  void show(Place place);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void placeIfFramed();
  void stopWatching();

  QPointer<QWidget> window_;
  Place place_;
  // A window that no window manager frames keeps its first place.
  QTimer giveUp_;
};

}  // namespace tonvik
