// Where the shell puts its windows on the screen, worked out from the
// frames the window manager draws round them: the main window centred
// (lifted, where the screen is short, to leave the CD window room below
// it), the CD window low on the left, fully on the screen and clear of the
// main window where the screen leaves room. Pure geometry, no widgets.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace tonvik {

// The top-left corner for a frame of `frame` centred in `area`, kept on it.
QPoint CentredFramePlace(const QRect& area, const QSize& frame);

// The top-left corner for the main window's frame of `frame`: centred in
// `area`, but lifted as far as it must (never off the top) for a CD window
// frame of `cdFrame` to fit below it, where it opens.
QPoint MainWindowFramePlace(const QRect& area, const QSize& frame, const QSize& cdFrame);

// The top-left corner for the CD window's frame of `frame`: low on the left
// of `area`, inside it, and not over `mainFrame` when any place in `area`
// allows that (the nearest such place then); overlapping it as little as
// possible when none does.
QPoint CdWindowFramePlace(const QRect& area, const QSize& frame, const QRect& mainFrame);

}  // namespace tonvik
