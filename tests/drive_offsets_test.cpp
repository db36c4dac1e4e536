// The drives' read offsets and their file beside tonvik.ini: what a line
// must be, what is skipped, and the file written and read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "settings/drive_offsets.h"
#include "settings/settings_startup.h"
#include "tests/temp_dir.h"

namespace tonvik {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;
namespace fs = std::filesystem;

TEST(DriveOffsets, EachLineReadsByItsRule) {
  struct Case {
    std::string line;
    bool kept;
    int offset;
    std::string vendor, model;
  };
  const Case cases[] = {
      {"667\tPLEXTOR\tDVDR   PX-716A", true, 667, "PLEXTOR", "DVDR   PX-716A"},
      {"+6\tHL-DT-ST\tDVDRAM GH24NSD1", true, 6, "HL-DT-ST", "DVDRAM GH24NSD1"},
      {"-472\tTSSTcorp\tCDDVDW SH-224DB", true, -472, "TSSTcorp", "CDDVDW SH-224DB"},
      {"5880\tA\tB", true, 5880, "A", "B"},
      {"-5880\tA\tB", true, -5880, "A", "B"},
      {"0\t\tModel only", true, 0, "", "Model only"},
      {"12\tÅsa Drives\tΩ-1", true, 12, "Åsa Drives", "Ω-1"},
      {"5881\tA\tB", false, 0, "", ""},
      {"-5881\tA\tB", false, 0, "", ""},
      {"99999999999999999999\tA\tB", false, 0, "", ""},
      {"+-6\tA\tB", false, 0, "", ""},
      {"6x\tA\tB", false, 0, "", ""},
      {" 6\tA\tB", false, 0, "", ""},
      {"\tA\tB", false, 0, "", ""},
      {"6\tA", false, 0, "", ""},
      {"6 A B", false, 0, "", ""},
      {"6\tA\tB\tC", false, 0, "", ""},
      {"6\t\t", false, 0, "", ""},
      {"", false, 0, "", ""},
  };
  for (const Case& c : cases) {
    const DriveOffsetTable table = DriveOffsetTable::FromText(c.line + "\r\n");
    ASSERT_EQ(table.entries().size(), c.kept ? 1u : 0u) << '"' << c.line << '"';
    if (!c.kept) continue;
    EXPECT_EQ(table.entries()[0], (DriveOffsetTable::Entry{c.offset, c.vendor, c.model})) << '"' << c.line << '"';
    EXPECT_EQ(table.OffsetFor(c.vendor, c.model), c.offset);
  }
}

TEST(DriveOffsets, DamagedLinesAreSkippedAndTheRestKept) {
  const DriveOffsetTable table = DriveOffsetTable::FromText(
      "667\tPLEXTOR\tDVDR   PX-716A\n"
      "garbage\n"
      "\xff\xfe\t\x01\n"
      "6\tHL-DT-ST\tDVDRAM GH24NSD1\r\n"
      "\n"
      "30\tPLEXTOR\tDVDR   PX-716A\r\n"  // listed again: the last line holds
      "48\tTEAC\tCD-532E");               // no line break at the very end
  EXPECT_EQ(table.entries(), (std::vector<DriveOffsetTable::Entry>{{30, "PLEXTOR", "DVDR   PX-716A"},
                                                                  {6, "HL-DT-ST", "DVDRAM GH24NSD1"},
                                                                  {48, "TEAC", "CD-532E"}}));
  EXPECT_EQ(table.OffsetFor("PLEXTOR", "DVDR PX-716A"), 0) << "names are matched exactly";
  EXPECT_EQ(table.OffsetFor("plextor", "DVDR   PX-716A"), 0);
  EXPECT_EQ(table.OffsetFor("", ""), 0);
}

TEST(DriveOffsets, SetAndRemove) {
  DriveOffsetTable table;
  EXPECT_TRUE(table.set("PLEXTOR", "DVDR   PX-716A", 667));
  EXPECT_TRUE(table.set("TEAC", "CD-532E", 48));
  EXPECT_TRUE(table.set("PLEXTOR", "DVDR   PX-716A", 30));
  EXPECT_EQ(table.OffsetFor("PLEXTOR", "DVDR   PX-716A"), 30);
  EXPECT_EQ(table.entries().size(), 2u);
  const DriveOffsetTable before = table;
  for (const auto& [vendor, model, offset] : std::initializer_list<std::tuple<std::string, std::string, int>>{
           {"A", "B", 5881}, {"A", "B", -5881}, {"A\tB", "C", 1}, {"A", "B\r\nC", 1}, {"A", "B\n", 1}, {"", "", 1}})
    EXPECT_FALSE(table.set(vendor, model, offset)) << vendor << '/' << model << ' ' << offset;
  EXPECT_EQ(table, before);
  table.remove("PLEXTOR", "DVDR   PX-716A");
  table.remove("NOT", "LISTED");
  EXPECT_EQ(table.OffsetFor("PLEXTOR", "DVDR   PX-716A"), 0);
  EXPECT_EQ(table.entries(), (std::vector<DriveOffsetTable::Entry>{{48, "TEAC", "CD-532E"}}));
}

TEST(DriveOffsets, SavedWithCrLfAndReadBack) {
  TempDir dir;
  DriveOffsetTable saved;
  saved.set("PLEXTOR", "DVDR   PX-716A", 667);
  saved.set("", "Model only", -582);
  saved.set("Åsa", "Ω-1", 5880);
  ASSERT_EQ(SaveDriveOffsets(dir.path(), saved), std::nullopt);
  EXPECT_EQ(ReadFile(dir.path() + "drive-offsets"),
            "667\tPLEXTOR\tDVDR   PX-716A\r\n-582\t\tModel only\r\n5880\tÅsa\tΩ-1\r\n");
  EXPECT_EQ(LoadDriveOffsets(dir.path()), saved);
  // Written again over itself, as every "Save" does.
  saved.remove("", "Model only");
  ASSERT_EQ(SaveDriveOffsets(dir.path(), saved), std::nullopt);
  EXPECT_EQ(LoadDriveOffsets(dir.path()), saved);
  EXPECT_EQ(ReadFile(dir.path() + "drive-offsets"), "667\tPLEXTOR\tDVDR   PX-716A\r\n5880\tÅsa\tΩ-1\r\n");

  // Every offset removed: the file is emptied, not left as it was.
  ASSERT_EQ(SaveDriveOffsets(dir.path(), DriveOffsetTable()), std::nullopt);
  EXPECT_EQ(ReadFile(dir.path() + "drive-offsets"), "");
  // None ever set: no file is made.
  TempDir fresh;
  ASSERT_EQ(SaveDriveOffsets(fresh.path(), DriveOffsetTable()), std::nullopt);
  EXPECT_FALSE(fs::exists(fresh.path() + "drive-offsets"));
}

TEST(DriveOffsets, AMissingOrUnreadableFileIsNoOffsets) {
  TempDir dir;
  EXPECT_EQ(LoadDriveOffsets(dir.path()), DriveOffsetTable());
  EXPECT_EQ(LoadDriveOffsets(dir.path() + "no-such-dir/"), DriveOffsetTable());
  fs::create_directory(dir.path() + "drive-offsets");
  EXPECT_EQ(LoadDriveOffsets(dir.path()), DriveOffsetTable());
  DriveOffsetTable table;
  table.set("A", "B", 1);
  const auto error = SaveDriveOffsets(dir.path(), table);
  ASSERT_TRUE(error.has_value()) << "a directory in its place is never written over";
  EXPECT_NE(error->find("drive-offsets"), std::string::npos) << *error;
}

TEST(DriveOffsets, LoadedAtStartUpWithOrWithoutTonvikIni) {
  for (const bool withIni : {true, false}) {
    TempDir dir;
    WriteFile(dir.path() + "drive-offsets", "+667\tPLEXTOR\tDVDR   PX-716A\n");
    if (withIni) WriteFile(dir.path() + "tonvik.ini", "/opt/l3enc\n");
    struct : FirstRunDialog {
      void setOnlySaveCloses(bool) override {}
      void ShowSettings(int) override {}
    } dialog;
    LiveSettings settings;
    settings.DriveOffsets.set("LEFT", "OVER", 1);
    EXPECT_EQ(RunSettingsStartup(settings, dir.path(), {"l3enc", "/l/", "/m/", "/t/", "/dev/sr0"}, dialog), withIni);
    EXPECT_EQ(settings.DriveOffsets.entries(),
              (std::vector<DriveOffsetTable::Entry>{{667, "PLEXTOR", "DVDR   PX-716A"}}))
        << (withIni ? "with" : "without") << " tonvik.ini";
  }
}

}  // namespace
}  // namespace tonvik
