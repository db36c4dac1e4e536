#include <gtest/gtest.h>

#include <filesystem>

#include "cdgrab/leech_output.h"
#include "tests/temp_dir.h"

namespace tonvik {
namespace {

using test::TempDir;
using test::WriteFile;
namespace fs = std::filesystem;

TEST(LeechOutput, ErrorFileInBothForms) {
  struct Case {
    std::string text;
    bool error;
    std::string queryMessage;
    std::string grabMessage;
  };
  const Case cases[] = {
      {"No disc in drive\n", true, "LeechErr: \n\rNo disc in drive", "LeechErr: No disc in drive\n\r"},
      {"first\nsecond\n", true, "LeechErr: first\n\rsecond", "LeechErr: second\n\rfirst"},
      {"", false, "", ""},
      {"old trouble\n\n\n", false, "", ""},
      {" \n", true, "LeechErr: \n\r ", "LeechErr:  \n\r"},
  };
  for (const Case& c : cases) {
    for (const auto kind : {LeechRequestKind::Query, LeechRequestKind::Grab}) {
      TempDir dir;
      WriteFile(dir.path() + "LeechErr.tmp", c.text);
      const LeechErrors errors = ReadLeechErr(dir.path(), kind);
      EXPECT_TRUE(errors.readable);
      EXPECT_EQ(errors.reported, c.error) << c.text;
      if (c.error) {
        EXPECT_EQ(LeechErrMessage(errors.lines, kind),
                  kind == LeechRequestKind::Query ? c.queryMessage : c.grabMessage);
      }
      const bool deleted = kind == LeechRequestKind::Query && !c.error;
      EXPECT_EQ(fs::exists(dir.path() + "LeechErr.tmp"), !deleted) << c.text;
    }
  }
  TempDir empty;
  EXPECT_FALSE(ReadLeechErr(empty.path(), LeechRequestKind::Grab).readable);
}

TEST(LeechOutput, ListingSkipsTheFirstLineAndRepeatedRows) {
  struct Case {
    std::string text;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"title only\n", {}},
      {"title\nh1\nh2\nh3\nh4\nh5\nh6\n  1 audio\n  2 audio\n", {"h1", "h2", "h3", "h4", "h5", "h6", "  1 audio", "  2 audio"}},
      {"title\nh1\n\nh3\n\nh5\nh6\n  1 audio\n", {"h1", "", "h3", "h5", "h6", "  1 audio"}},
      {"title\nSame\nsame\nSame\n", {"Same", "same"}},
      {"title\n" + std::string(300, 'r') + "\n", {std::string(255, 'r')}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteFile(dir.path() + "LeechOut.tmp", c.text);
    TrackListing listing;
    ASSERT_TRUE(ReadLeechOut(dir.path(), listing));
    std::vector<std::string> rows;
    for (std::size_t i = 0; i < listing.count(); ++i) rows.push_back(listing.row(i));
    EXPECT_EQ(rows, c.rows) << c.text;
    EXPECT_FALSE(fs::exists(dir.path() + "LeechOut.tmp"));
  }
  TempDir empty;
  TrackListing listing;
  EXPECT_FALSE(ReadLeechOut(empty.path(), listing));
}

TEST(LeechOutput, TrackRowsStartAtSix) {
  TrackListing listing;
  for (int i = 0; i < 16; ++i) listing.addUnlessListed("row " + std::to_string(i));
  listing.setSelected(5, true);
  EXPECT_EQ(listing.firstSelectedTrack(), std::nullopt) << "header rows never count";
  listing.setSelected(15, true);
  listing.setSelected(14, true);
  EXPECT_EQ(listing.firstSelectedTrack(), 9);
  EXPECT_EQ(listing.selectedTracks(), (std::vector<int>{9, 10}));
  listing.setTrackSelected(9, false);
  EXPECT_FALSE(listing.isSelected(14));
  EXPECT_TRUE(listing.isTrackSelected(10));
}

}  // namespace
}  // namespace tonvik
