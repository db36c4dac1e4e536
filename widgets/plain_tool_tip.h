// Tooltips for text from outside (paths, file names): Qt reads a tooltip as
// rich text whenever the text looks like markup, so such text is handed over
// escaped. For any window's tooltips, on the UI thread.
#pragma once

#include <QString>

namespace tonvik {

QString PlainToolTip(const QString& text);

}  // namespace tonvik
