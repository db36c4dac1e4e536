#include "widgets/plain_tool_tip.h"

#include <QTextDocument>

namespace tonvik {

QString PlainToolTip(const QString& text) {
  // Text Qt would not take for markup is shown as it is already.
  if (!Qt::mightBeRichText(text)) return text;
  // Escaped, in a paragraph that keeps every space, tab and line break as
  // given; Qt::convertFromPlainText would make blank lines paragraph gaps.
  return QStringLiteral("<p style=\"white-space:pre\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

}  // namespace tonvik
