// Names that look like markup, for the window tests that show outside text
// (file names, paths, grabber lines), and what the user sees of a label or
// a tooltip: Qt reads either as rich text whenever it guesses so.
#pragma once

#include <QLabel>
#include <QString>
#include <QTextDocument>

namespace tonvik::test {

// Each is a whole file name except the one holding "/", which is a
// directory "<i>a<" and a file in it.
inline const char* const kHostileNames[] = {
    "<b>B.wav",
    "<img src=a width=1500 height=1100>.wav",
    "&amp;x.wav",
    "<i>a</i>&lt;.wav",
    "<!DOCTYPE html><p>x.wav",
    "<qt>q  two spaces.wav",
    "a &lt; b.wav",
};

// What a widget reading `text` as Qt::AutoText, as tooltips do, shows.
inline QString ShownAsAutoText(const QString& text) {
  if (!Qt::mightBeRichText(text)) return text;
  QTextDocument document;
  document.setHtml(text);
  return document.toPlainText();
}

inline QString ShownText(const QLabel& label) {
  if (label.textFormat() == Qt::PlainText) return label.text();
  if (label.textFormat() == Qt::AutoText) return ShownAsAutoText(label.text());
  QTextDocument document;
  document.setHtml(label.text());
  return document.toPlainText();
}

// The label's part for `name`, whole or shortened in the middle with "…".
inline bool ShowsNameOrItsEnds(const QString& shown, const QString& name) {
  if (shown == name) return true;
  const qsizetype cut = shown.indexOf(QChar(0x2026));
  return cut > 0 && name.startsWith(shown.left(cut)) && name.endsWith(shown.mid(cut + 1)) &&
         cut + (shown.size() - cut - 1) < name.size();
}

}  // namespace tonvik::test
