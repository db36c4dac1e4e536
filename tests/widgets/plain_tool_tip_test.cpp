// Tooltips of outside text: what Qt shows of the tooltip is the text as it
// was given, markup-like names, runs of spaces and line breaks included.
#include "widgets/plain_tool_tip.h"

#include <gtest/gtest.h>

#include "tests/hostile_text.h"

namespace tonvik {
namespace {

TEST(PlainToolTipTest, QtShowsTheTextAsGiven) {
  QStringList texts = {"", "/srv/music/plain.wav 40%", "/srv/a.wav 3%\n/srv/<b>B.wav 97%", "<qt>x</qt>\n\n  two \t "};
  for (const char* name : test::kHostileNames)
    texts << QString::fromUtf8(name) << "/srv/" + QString::fromUtf8(name) + " 40%";
  for (const QString& text : texts) {
    SCOPED_TRACE(text.toStdString());
    EXPECT_EQ(test::ShownAsAutoText(PlainToolTip(text)).toStdString(), text.toStdString());
  }
  // Text that Qt never takes for markup is handed over unchanged.
  EXPECT_EQ(PlainToolTip("/srv/music/&amp;x.wav 40%"), "/srv/music/&amp;x.wav 40%");
  EXPECT_EQ(PlainToolTip(""), "");
}

}  // namespace
}  // namespace tonvik
