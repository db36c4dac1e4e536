// The CD window showing what the grabber says about a drive and a disc
// whose names look like markup: the real leech reads a disc image whose
// path, album title and first track title are such a name, and the rows
// show them as they are; the progress row reads its text as plain text.
#include <algorithm>
#include <filesystem>

#include <QLabel>
#include <QListWidget>
#include <gtest/gtest.h>

#include "tests/cdgrab_window/cd_window_fixture.h"
#include "tests/hostile_text.h"

namespace tonvik {
namespace {

namespace fs = std::filesystem;

class CdWindowHostileText : public test::CdWindow, public ::testing::WithParamInterface<const char*> {
protected:
  bool listed(const std::string& row) const {
    const std::vector<std::string> shown = rows();
    return std::find(shown.begin(), shown.end(), row) != shown.end();
  }
  std::string allRows() const {
    std::string all;
    for (const std::string& row : rows()) all += "\n  row: " + row;
    return all + messagesShown();
  }
};

TEST_P(CdWindowHostileText, TheDrivesAndTheDiscsDescriptionsShowTheNameAsItIs) {
  const fs::path named = fs::path(dir.path()) / "hostile" / GetParam();
  image.name = named.filename().string();
  image.albumTitle = GetParam();
  image.tracks.front().title = GetParam();
  fixtures::writeImage(image, named.parent_path());
  const std::string cue = named.string() + ".cue";
  settings.LeechSet.CDDrive = cue;

  action("MenuItem1")->trigger();  // the drive's description
  untilIdle();
  EXPECT_TRUE(listed("Image file: " + cue)) << allRows();

  action("MenuItem2")->trigger();  // the disc's description
  untilIdle();
  EXPECT_TRUE(listed(std::string("  TITLE: ") + GetParam())) << allRows();
  EXPECT_TRUE(listed(std::string("       TITLE: ") + GetParam())) << allRows();
}

INSTANTIATE_TEST_SUITE_P(Names, CdWindowHostileText, ::testing::ValuesIn(test::kHostileNames),
                         [](const auto& info) { return "Name" + std::to_string(info.index); });

using CdWindowText = test::CdWindow;

// Its text comes from the grabber's output, like every row of the window.
TEST_F(CdWindowText, TheGrabRowReadsItsTextAsPlainText) {
  EXPECT_EQ(find<QLabel>("LabelGrabTrack")->textFormat(), Qt::PlainText);
}

}  // namespace
}  // namespace tonvik
