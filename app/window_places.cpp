#include "app/window_places.h"

#include <algorithm>
#include <vector>

namespace tonvik {
namespace {

// Room left between the CD window and the screen's edge or the main window.
constexpr int kGap = 8;
constexpr int kLeftInset = 47;

// Moves `at` so that a frame of `frame` lies inside `area`; a frame larger
// than the area keeps its top-left corner on it (the title bar reachable).
QPoint keptOn(const QRect& area, const QSize& frame, QPoint at) {
  at.setX(std::max(area.left(), std::min(at.x(), area.left() + area.width() - frame.width())));
  at.setY(std::max(area.top(), std::min(at.y(), area.top() + area.height() - frame.height())));
  return at;
}

long long overlap(const QRect& a, const QRect& b) {
  const QRect both = a.intersected(b);
  return both.isEmpty() ? 0 : static_cast<long long>(both.width()) * both.height();
}

long long distance(QPoint a, QPoint b) {
  const long long dx = a.x() - b.x(), dy = a.y() - b.y();
  return dx * dx + dy * dy;
}

}  // namespace

QPoint CentredFramePlace(const QRect& area, const QSize& frame) {
  QRect placed(QPoint(), frame);
  placed.moveCenter(area.center());
  return keptOn(area, frame, placed.topLeft());
}

QPoint MainWindowFramePlace(const QRect& area, const QSize& frame, const QSize& cdFrame) {
  QPoint at = CentredFramePlace(area, frame);
  const int roomBelow = area.top() + area.height() - (at.y() + frame.height());
  const int needed = cdFrame.height() + 2 * kGap;
  if (roomBelow < needed) at.setY(std::max(area.top(), at.y() - (needed - roomBelow)));
  return at;
}

QPoint CdWindowFramePlace(const QRect& area, const QSize& frame, const QRect& mainFrame) {
  const QPoint wanted = keptOn(area, frame, {area.left() + kLeftInset, area.top() + area.height() - kGap - frame.height()});
  // The wanted place, then beside each side of the main window, each kept
  // on the screen: one of them clears the main window if any place does.
  // Without the gap last, for a screen with only just enough room.
  std::vector<QPoint> candidates = {wanted};
  for (const int gap : {kGap, 0}) {
    candidates.push_back(keptOn(area, frame, {wanted.x(), mainFrame.bottom() + 1 + gap}));
    candidates.push_back(keptOn(area, frame, {wanted.x(), mainFrame.top() - gap - frame.height()}));
    candidates.push_back(keptOn(area, frame, {mainFrame.left() - gap - frame.width(), wanted.y()}));
    candidates.push_back(keptOn(area, frame, {mainFrame.right() + 1 + gap, wanted.y()}));
  }
  QPoint best = candidates.front();
  long long bestOverlap = overlap(QRect(best, frame), mainFrame);
  for (const QPoint& at : candidates) {
    const long long covered = overlap(QRect(at, frame), mainFrame);
    if (covered < bestOverlap || (covered == bestOverlap && distance(at, wanted) < distance(best, wanted))) {
      best = at;
      bestOverlap = covered;
    }
  }
  return best;
}

}  // namespace tonvik
