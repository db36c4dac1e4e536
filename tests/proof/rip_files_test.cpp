// Writing the rip log and the cue sheet beside the MP3s: their names from
// the album, never outside the directory, whole files 0644 replacing only
// Tonvik's own, and a failure told in one line.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "proof/cue_sheet.h"
#include "proof/rip_files.h"
#include "proof/rip_log.h"
#include "tests/child_run.h"
#include "tests/proof/rip_records.h"
#include "tests/temp_dir.h"

namespace tonvik {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

std::vector<std::string> namesIn(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

mode_t modeOf(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

TEST(RipFiles, WritesTheLogAndTheSheetNamedAfterTheAlbum) {
  TempDir dir;
  const RipRecord record = test::TonesRecord(dir.path());
  EXPECT_EQ(WriteRipFiles(record, dir.path(), "Track"), std::nullopt);
  EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"Fixture Album.cue", "Fixture Album.log"}));
  EXPECT_EQ(test::ReadFile(dir.path() + "Fixture Album.log"), RipLogText(record));
  EXPECT_EQ(test::ReadFile(dir.path() + "Fixture Album.cue"), CueSheetText(record, dir.path()));
  for (const char* name : {"Fixture Album.log", "Fixture Album.cue"})
    EXPECT_EQ(modeOf(dir.path() + name), 0644u) << name;

  // The directory named without its "/" is the same directory.
  std::string bare = dir.path();
  bare.pop_back();
  EXPECT_EQ(WriteRipFiles(record, bare, "Track"), std::nullopt);
  EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"Fixture Album.cue", "Fixture Album.log"}));
}

TEST(RipFiles, NamesStayInTheDirectory) {
  struct Case {
    std::string album, baseName, name;
  };
  const Case cases[] = {
      {"Vol. 2: Live/Dead", "Track", "Vol_ 2: Live_Dead"},
      {"../../etc/passwd", "Track", "______etc_passwd"},
      {"..", "Track", "__"},
      {"-rf \"x\"\n'y'", "Track", "_rf \"x\"'y'"},
      {"", "Track", "Track"},
      {"   ", "Disc", "Disc"},
      {"\n\t", "Disc", "Disc"},
      {"", "", "Unknown"},
      {"", "../up", "___up"},
      {std::string(300, 'a'), "Track", std::string(251, 'a')},
  };
  for (const Case& c : cases) {
    TempDir root;
    const std::string dir = root.path() + "a/b/";
    fs::create_directories(dir);
    RipRecord record = test::TonesRecord(dir);
    record.names.albumTitle = c.album;
    record.facts.cdText.albumTitle.clear();
    EXPECT_EQ(WriteRipFiles(record, dir, c.baseName), std::nullopt) << c.album;
    EXPECT_EQ(namesIn(dir), (std::vector<std::string>{c.name + ".cue", c.name + ".log"})) << c.album;
    EXPECT_EQ(namesIn(root.path()), std::vector<std::string>{"a"}) << c.album;
    EXPECT_EQ(namesIn(root.path() + "a"), std::vector<std::string>{"b"}) << c.album;
  }
}

TEST(RipFiles, ReplacesOnlyTonviksOwnFiles) {
  TempDir dir;
  RipRecord record = test::TonesRecord(dir.path());
  const std::string log = dir.path() + "Fixture Album.log";
  const std::string cue = dir.path() + "Fixture Album.cue";

  // An earlier run's files, of an older version, are replaced.
  RipRecord earlier = record;
  earlier.tonvikVersion = "1.0";
  earlier.tracks.pop_back();
  ASSERT_EQ(WriteRipFiles(earlier, dir.path(), "Track"), std::nullopt);
  ASSERT_EQ(::chmod(log.c_str(), 0600), 0);
  EXPECT_EQ(WriteRipFiles(record, dir.path(), "Track"), std::nullopt);
  EXPECT_EQ(test::ReadFile(log), RipLogText(record));
  EXPECT_EQ(test::ReadFile(cue), CueSheetText(record, dir.path()));
  EXPECT_EQ(modeOf(log), 0644u);

  // Another ripper's log stays; the sheet is still written.
  const std::string theirs = "Exact Audio Copy V1.6 from 23. October 2020\n\nEAC extraction logfile\n";
  test::WriteFile(log, theirs);
  const auto refused = WriteRipFiles(record, dir.path(), "Track");
  ASSERT_TRUE(refused);
  EXPECT_NE(refused->find(log), std::string::npos) << *refused;
  EXPECT_NE(refused->find("not written by Tonvik"), std::string::npos) << *refused;
  EXPECT_EQ(refused->find('\n'), std::string::npos) << *refused;
  EXPECT_EQ(test::ReadFile(log), theirs);
  EXPECT_EQ(test::ReadFile(cue), CueSheetText(record, dir.path()));

  // Nor are a link, a directory or a sheet of another program's replaced;
  // both are said in the one line.
  fs::remove(log);
  fs::create_directory(log);
  test::WriteFile(dir.path() + "elsewhere.cue", "FILE \"a.wav\" WAVE\n");
  fs::remove(cue);
  fs::create_symlink(dir.path() + "elsewhere.cue", cue);
  const auto both = WriteRipFiles(record, dir.path(), "Track");
  ASSERT_TRUE(both);
  EXPECT_NE(both->find("rip log"), std::string::npos) << *both;
  EXPECT_NE(both->find("cue sheet"), std::string::npos) << *both;
  EXPECT_EQ(both->find('\n'), std::string::npos) << *both;
  EXPECT_TRUE(fs::is_directory(log));
  EXPECT_TRUE(fs::is_symlink(cue));
  EXPECT_EQ(test::ReadFile(dir.path() + "elsewhere.cue"), "FILE \"a.wav\" WAVE\n");
  EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"Fixture Album.cue", "Fixture Album.log", "elsewhere.cue"}));
}

TEST(RipFiles, NoSheetWhenNothingWasGrabbed) {
  TempDir dir;
  RipRecord record = test::TonesRecord(dir.path());
  for (RipTrackRecord& track : record.tracks) track.proof.reset();
  EXPECT_EQ(WriteRipFiles(record, dir.path(), "Track"), std::nullopt);
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"Fixture Album.log"});
}

TEST(RipFiles, AFailureIsOneLineAndLeavesNothing) {
  TempDir home;
  ASSERT_EQ(::chmod(home.path().c_str(), 0755), 0);
  const std::string readOnly = home.path() + "read-only\nSummary: All tracks accurate/";
  fs::create_directory(readOnly);
  ASSERT_EQ(::chmod(readOnly.c_str(), 0555), 0);
  const RipRecord record = test::TonesRecord(readOnly);
  // As "nobody" when the test runs as root, whom modes do not stop.
  const test::ChildRun run = test::RunInChild(
      [&] {
        const auto failed = WriteRipFiles(record, readOnly, "Track");
        return failed ? *failed : std::string("written");
      },
      {.asNobody = true});
  ASSERT_TRUE(run.finished) << run.text;
  EXPECT_NE(run.text.find("Cannot write the rip log"), std::string::npos) << run.text;
  EXPECT_NE(run.text.find("Permission denied"), std::string::npos) << run.text;
  EXPECT_EQ(run.text.find('\n'), std::string::npos) << run.text;
  EXPECT_EQ(namesIn(readOnly), std::vector<std::string>());

  const auto none = WriteRipFiles(record, "", "Track");
  ASSERT_TRUE(none);
  EXPECT_EQ(none->find('\n'), std::string::npos) << *none;

  const auto missing = WriteRipFiles(record, home.path() + "no such directory", "Track");
  ASSERT_TRUE(missing);
  EXPECT_NE(missing->find("No such file or directory"), std::string::npos) << *missing;
  EXPECT_EQ(missing->find('\n'), std::string::npos) << *missing;
}

}  // namespace
}  // namespace tonvik
