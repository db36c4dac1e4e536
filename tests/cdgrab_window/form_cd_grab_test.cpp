// Tracks picked in the CD window's list, the after-grab choice and the base
// name, followed through the Leech button to the files the real grabber
// writes and the entries the encoding list gets.
#include <filesystem>

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "cdgrab/leech_commands.h"
#include "tests/cdgrab_window/cd_window_fixture.h"

namespace tonvik {
namespace {

namespace fs = std::filesystem;

struct RowClick {
  int row;
  Qt::KeyboardModifiers modifiers;
};

struct GrabCase {
  const char* name;
  const char* mode;  // the after-grab radio button
  const char* baseName;
  std::vector<RowClick> clicks;
  std::vector<int> selectedRows;
  std::vector<int> grabbed;
  bool listed;      // the grabbed files are entries of the encoding list
  const char* box;  // the one message, or none
};

// Test names say what a case is; its bytes say nothing.
void PrintTo(const GrabCase& c, std::ostream* out) { *out << c.name; }

class CdWindowGrab : public test::CdWindow, public ::testing::WithParamInterface<GrabCase> {};

TEST_P(CdWindowGrab, TheClickedTracksAreGrabbedAndHandedOn) {
  const GrabCase& c = GetParam();
  auto* baseName = find<QLineEdit>("EditBaseName");
  baseName->selectAll();
  QTest::keyClicks(baseName, c.baseName);
  click(c.mode);
  click("BitBtn1");
  untilIdle();
  ASSERT_EQ(list()->count(), 9) << messagesShown();

  for (const RowClick& rowClick : c.clicks) clickRow(rowClick.row, rowClick.modifiers);
  EXPECT_EQ(selectedRows(), c.selectedRows);
  std::vector<int> inListing;
  for (std::size_t row = 0; row < form.listing().count(); ++row)
    if (form.listing().isSelected(row)) inListing.push_back(static_cast<int>(row));
  EXPECT_EQ(inListing, c.selectedRows) << "the user's selection is the listing's";
  click("BitBtnLeech");
  if (!c.grabbed.empty()) {
    EXPECT_EQ(caption(), "Leeching track: " + std::to_string(c.grabbed.front()));
    EXPECT_TRUE(lampLit());
    for (const char* stop : {"MenuItem10", "MenuItem11"}) EXPECT_TRUE(action(stop)->isEnabled()) << stop;
  }
  untilIdle();

  std::vector<std::string> files;
  for (const int track : c.grabbed) files.push_back(LeechedFileName(settings, c.baseName, track));
  for (const std::string& file : files)
    EXPECT_TRUE(fs::is_regular_file(file) && fs::file_size(file) > 44) << file << " holds no grabbed sound";
  std::size_t onDisk = 0;
  for (const auto& entry : fs::directory_iterator(settings.LeechSet.TempPath)) onDisk += entry.is_regular_file();
  EXPECT_EQ(onDisk, files.size()) << "only the picked tracks are grabbed";
  EXPECT_EQ(encodingList.paths(), c.listed ? files : std::vector<std::string>{});
  // Each grabbed track's row is deselected by the loop, and the list shows it.
  EXPECT_EQ(selectedRows(), c.grabbed.empty() ? c.selectedRows : std::vector<int>{});
  EXPECT_EQ(messages.texts(), c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Picks, CdWindowGrab,
    ::testing::Values(
        GrabCase{"HeaderRowsOnly", "RadioButtonAddToList", "Track", {{2, {}}, {4, Qt::ControlModifier}}, {2, 4}, {},
                 false, "Hmmm... Which track shall I grab?"},
        GrabCase{"CtrlClickedTracksAreListed", "RadioButtonAddToList", "Track",
                 {{8, {}}, {7, Qt::ControlModifier}}, {7, 8}, {2, 3}, true, nullptr},
        GrabCase{"ShiftRangeIsJustGrabbed", "RadioButtonJustGrab", "Disc", {{6, {}}, {8, Qt::ShiftModifier}},
                 {6, 7, 8}, {1, 2, 3}, false, nullptr}),
    [](const ::testing::TestParamInfo<GrabCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tonvik
