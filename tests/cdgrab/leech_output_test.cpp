/*
 * Feeds prepared LeechOut.tmp and LeechErr.tmp files to the two readers and checks the rows, the
 * error lines, the messages and whether the file is still there afterwards. Each case gets a fresh
 * temporary directory, because a read may delete its file. The later tests go to extremes: very
 * long listings, pipes, device links and files of 4 GiB.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sys/stat.h>

#include "cdgrab/leech_output.h"
#include "tests/child_run.h"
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
  // Just the last two lines decide. A query shows them in file order, a grab shows the last one
  // first, and a single line leaves the earlier one empty. In "old trouble" the last two lines are
  // blank, so no error is reported, while a line holding one space does count as an error.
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
      // A query that finds no error removes the file; a query with an error and a grab of either
      // outcome leave it in place.
      const bool deleted = kind == LeechRequestKind::Query && !c.error;
      EXPECT_EQ(fs::exists(dir.path() + "LeechErr.tmp"), !deleted) << c.text;
    }
  }
  // A missing file is told apart from an empty one: the empty text above is readable with no
  // error, this one is not readable.
  TempDir empty;
  EXPECT_FALSE(ReadLeechErr(empty.path(), LeechRequestKind::Grab).readable);
}

TEST(LeechOutput, ListingSkipsTheFirstLineAndRepeatedRows) {
  struct Case {
    std::string text;
    std::vector<std::string> rows;
  };
  // A blank row counts as a row like any other, so the first is kept and the second dropped as a
  // repeat. Rows are compared with case, so Same and same both stay, and a row of 300 characters
  // is cut to 255.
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

// A listing far longer than any disc's: every distinct row once, in the
// order written, and the window told once for the whole file.
TEST(LeechOutput, LongListingReadsEveryDistinctRowWithOneNotification) {
  constexpr int kRows = 100'000;
  std::string text = "title\n";
  std::vector<std::string> expected;
  for (int i = 0; i < kRows; ++i) {
    expected.push_back("row " + std::to_string(i) + std::string(200, '.'));
    text += expected.back() + "\r\n";
    // Every thousandth row is followed by two repeats, at i = 2000 those of row 0 and row 1000,
    // which must not add to the count. One ends in CR LF and the other in LF alone, so a carriage
    // return left on a row would make it look new. Rows stay below 255 characters, so no cut can
    // make two of them equal.
    if (i % 1000 == 0) text += "row 0" + std::string(200, '.') + "\r\n" + expected[i / 2] + "\n";
  }
  TempDir dir;
  WriteFile(dir.path() + "LeechOut.tmp", text);
  TrackListing listing;
  int notifications = 0;
  listing.setOnChanged([&] { ++notifications; });

  ASSERT_TRUE(ReadLeechOut(dir.path(), listing));
  EXPECT_EQ(notifications, 1);
  ASSERT_EQ(listing.count(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(listing.row(i), expected[i]) << "row " << i;
}

// Only a regular file is read, and only its head: a named pipe or a device
// reads as "cannot be read" at once, a file of gigabytes is read in a child
// whose memory is capped far below its size.
TEST(LeechOutput, OutputFilesNeverBlockNorFillMemory) {
  TempDir dir;
  const std::string out = dir.path() + "LeechOut.tmp";
  const std::string err = dir.path() + "LeechErr.tmp";
  // Packs both results into one string, since text is what comes back from the child: up to three
  // rows, a bar, then the last two error lines.
  const auto readBoth = [&] {
    TrackListing listing;
    std::string rows = ReadLeechOut(dir.path(), listing) ? "" : "unreadable";
    for (std::size_t i = 0; i < listing.count() && i < 3; ++i) rows += listing.row(i) + ",";
    const LeechErrors errors = ReadLeechErr(dir.path(), LeechRequestKind::Grab);
    return rows + "|" + (errors.readable ? errors.lines.prev + "," + errors.lines.last : "unreadable");
  };
  const auto readInChild = [&] { return test::RunInChild(readBoth, {.extraMemory = 256u << 20}); };

  ASSERT_EQ(::mkfifo(out.c_str(), 0666), 0);
  ASSERT_EQ(::mkfifo(err.c_str(), 0666), 0);
  auto run = readInChild();
  EXPECT_TRUE(run.finished) << run.text;
  EXPECT_EQ(run.text, "unreadable|unreadable") << "named pipes";
  // A file that cannot be read is not deleted either.
  EXPECT_TRUE(fs::is_fifo(out) && fs::is_fifo(err));

  fs::remove(out);
  fs::remove(err);
  fs::create_symlink("/dev/zero", out);
  fs::create_symlink("/dev/zero", err);
  run = readInChild();
  EXPECT_TRUE(run.finished) << run.text;
  EXPECT_EQ(run.text, "unreadable|unreadable") << "links to a device";

  // Removes the links themselves, not the device they point to.
  fs::remove(out);
  fs::remove(err);
  WriteFile(out, "title\nh1\nh2\n");
  // Growing the file fills it with zero bytes, so after h2 comes one endless row without a line
  // end, which must come back as 255 zero characters. The 4 GiB are sixteen times the extra memory
  // the child may use.
  fs::resize_file(out, std::uintmax_t{4} << 30);
  WriteFile(err, "start\n");
  fs::resize_file(err, std::uintmax_t{4} << 30);
  std::FILE* tail = std::fopen(err.c_str(), "a");
  ASSERT_NE(tail, nullptr);
  // The leading line end closes the run of zeros, so the two messages stand as lines of their own
  // at the very end of the file.
  std::fputs("\nno disc\nread error\n", tail);
  std::fclose(tail);
  run = readInChild();
  EXPECT_TRUE(run.finished) << run.text;
  EXPECT_EQ(run.text, "h1,h2," + std::string(255, '\0') + ",|no disc,read error") << "files of 4 GiB";
}

TEST(LeechOutput, ListingStopsAtItsRowLimit) {
  std::string text = "title\n";
  // All numbers differ, so no row is dropped as a repeat and the ten beyond the limit are the only
  // ones lost. The read still succeeds.
  for (std::size_t i = 0; i < kListingRowLimit + 10; ++i) text += std::to_string(i) + "\n";
  TempDir dir;
  WriteFile(dir.path() + "LeechOut.tmp", text);
  TrackListing listing;
  ASSERT_TRUE(ReadLeechOut(dir.path(), listing));
  ASSERT_EQ(listing.count(), kListingRowLimit);
  EXPECT_EQ(listing.row(kListingRowLimit - 1), std::to_string(kListingRowLimit - 1));
}

}  // namespace
}  // namespace tonvik
