// The cue sheet's text for the tones image against a file read by eye, and
// sheets read back by libcue (through tests/proof/cue_sheet_reader), which
// must find every grabbed track in its own file, starting where it was
// written, with its gap where it was put.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "proof/cue_sheet.h"
#include "tests/proof/rip_records.h"
#include "tests/spawn.h"
#include "tests/temp_dir.h"

namespace tonvik {
namespace {

using test::TempDir;

struct ReadTrack {
  std::string file, isrc, title, performer;
  long start = 0, index0 = 0, pregap = 0;
};

struct ReadSheet {
  bool read = false;
  std::string complaints;  // what libcue said on its error output
  std::string title, performer;
  std::vector<ReadTrack> tracks;
};

std::string unescaped(const std::string& text) {
  if (text == "-") return "";
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else if (text[i] != '%') {
      out += text[i];
    }
  }
  return out;
}

ReadSheet readWithLibcue(const std::string& sheet, const TempDir& dir) {
  const std::string path = dir.path() + "read.cue";
  test::WriteFile(path, sheet);
  test::Spawn spawn;
  spawn.open(1, dir.path() + "read.out", O_WRONLY | O_CREAT | O_TRUNC, 0600)
      .open(2, dir.path() + "read.err", O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const pid_t pid = spawn.start(CUE_SHEET_READER, {CUE_SHEET_READER, path});
  ReadSheet result;
  int status = 0;
  if (pid <= 0 || ::waitpid(pid, &status, 0) != pid) return result;
  result.read = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  result.complaints = test::ReadFile(dir.path() + "read.err");
  std::istringstream out(test::ReadFile(dir.path() + "read.out"));
  for (std::string line; std::getline(out, line);) {
    std::istringstream words(line);
    std::string kind, key, value;
    words >> kind;
    if (kind == "track") words >> key;  // its number
    ReadTrack track;
    while (words >> key >> value) {
      if (key == "file") track.file = unescaped(value);
      if (key == "start") track.start = std::stol(value);
      if (key == "index0") track.index0 = std::stol(value);
      if (key == "pregap") track.pregap = std::stol(value);
      if (key == "isrc") track.isrc = unescaped(value);
      if (key == "title") track.title = unescaped(value);
      if (key == "performer") track.performer = unescaped(value);
    }
    if (kind == "track") result.tracks.push_back(track);
    if (kind == "disc") {
      result.title = track.title;
      result.performer = track.performer;
    }
  }
  return result;
}

std::size_t lineCount(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(CueSheet, TonesRecordGivesTheExpectedSheet) {
  RipRecord record = test::TonesRecord("/home/user/Music/Fixture Album/");
  const std::string sheet = CueSheetText(record);
  EXPECT_EQ(sheet, test::ReadFile(RIP_EXPECTED_DIR "tones.cue")) << sheet;

  // Track 2 with a gap of 2 seconds before it, which the grab of track 1
  // holds at its end.
  record.tracks[1].pregap = 150;
  const std::string withGap = CueSheetText(record);
  EXPECT_EQ(withGap, test::ReadFile(RIP_EXPECTED_DIR "tones-gap.cue")) << withGap;
}

// Where libcue must find each grabbed track: in its own file from 0, its
// gap at the end of the track before when that is in the sheet, else a
// PREGAP of silence.
struct Expected {
  std::string file;
  long index0 = -1, pregap = -1;  // -1: none, as libcue says
};

void expectReadBack(const RipRecord& record, const std::vector<Expected>& expected, const std::string& what) {
  TempDir dir;
  const std::string sheet = CueSheetText(record, "/home/user/Music/Fixture Album");
  const ReadSheet read = readWithLibcue(sheet, dir);
  ASSERT_TRUE(read.read) << what << "\n" << sheet << read.complaints;
  EXPECT_EQ(read.complaints, "") << what << "\n" << sheet;
  ASSERT_EQ(read.tracks.size(), expected.size()) << what << "\n" << sheet;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(read.tracks[i].file, expected[i].file) << what << " track " << i + 1 << "\n" << sheet;
    EXPECT_EQ(read.tracks[i].start, 0) << what << " track " << i + 1;
    EXPECT_EQ(read.tracks[i].index0, expected[i].index0) << what << " track " << i + 1 << "\n" << sheet;
    EXPECT_EQ(read.tracks[i].pregap, expected[i].pregap) << what << " track " << i + 1 << "\n" << sheet;
  }
}

TEST(CueSheet, LibcueFindsEveryTrackItsFileAndItsGap) {
  const std::string album = "/home/user/Music/Fixture Album/";
  {
    const RipRecord tones = test::TonesRecord(album);
    expectReadBack(tones, {{"01 Low Tone.mp3"}, {"02 Middle Tone.mp3"}, {"03 High Tone.mp3"}}, "no gaps");

    TempDir dir;
    const ReadSheet read = readWithLibcue(CueSheetText(tones), dir);
    ASSERT_EQ(read.tracks.size(), 3u);
    EXPECT_EQ(read.title, "Fixture Album");
    EXPECT_EQ(read.performer, "Tonvik Test Band");
    EXPECT_EQ(read.tracks[0].isrc, "USTV10000001");
    EXPECT_EQ(read.tracks[1].isrc, "");
    EXPECT_EQ(read.tracks[2].isrc, "USTV10000003");
    EXPECT_EQ(read.tracks[1].title, "Middle Tone");
    EXPECT_EQ(read.tracks[1].performer, "Guest Singer");
    EXPECT_EQ(read.tracks[0].performer, "");  // the album's
  }
  {
    // Track 2's 2-second gap is the end of track 1's 3-second file; track
    // 1's gap is before anything grabbed.
    RipRecord gaps = test::TonesRecord(album);
    gaps.tracks[0].pregap = 33;
    gaps.tracks[1].pregap = 150;
    gaps.tracks[2].pregap = 1;
    expectReadBack(gaps, {{"01 Low Tone.mp3", -1, 33}, {"02 Middle Tone.mp3", 75}, {"03 High Tone.mp3", 149}},
                   "gaps");
  }
  {
    // Without track 2 its file is not there to hold track 3's gap.
    RipRecord partial = test::TonesRecord(album);
    partial.tracks[1].proof.reset();
    partial.tracks[2].pregap = 40;
    expectReadBack(partial, {{"01 Low Tone.mp3"}, {"03 High Tone.mp3", -1, 40}}, "track 2 not grabbed");
  }
  {
    // A gap as long as the track before it cannot lie in that file.
    RipRecord odd = test::TonesRecord(album);
    odd.tracks[1].pregap = 225;
    expectReadBack(odd, {{"01 Low Tone.mp3"}, {"02 Middle Tone.mp3", -1, 225}, {"03 High Tone.mp3"}},
                   "gap as long as the track before");
  }
  {
    // Files below the sheet's directory and beside it, and WAVs.
    RipRecord places = test::TonesRecord(album);
    places.tracks[0].file = album + "CD 1/01.mp3";
    places.tracks[1].file = "/home/user/Music/Other Album/02.wav";
    places.tracks[2].file = album + "./x/../03.wav";
    expectReadBack(places, {{"CD 1/01.mp3"}, {"../Other Album/02.wav"}, {"03.wav"}}, "places");
  }
}

TEST(CueSheet, HostileNamesKeepTheSheetWhole) {
  const std::string album = "/home/user/Music/Fixture Album/";
  RipRecord plain = test::TonesRecord(album);
  RipRecord hostile = plain;
  hostile.names.albumTitle = "Say \"Hi\"\nTRACK 09 AUDIO";
  hostile.names.albumArtist = "\"\r\nFILE \"x.wav\" WAVE";
  hostile.tracks[0].title = "12\" Mix\nINDEX 01 00:00:01";
  hostile.tracks[0].artist = "O'Brien \"The Voice\"";
  hostile.tracks[0].file = album + "01 12\" Mix.mp3";      // double quote: in single quotes, exact
  hostile.tracks[1].file = album + "02 Rock 'n' Roll.mp3";  // single quote: in double quotes, exact
  hostile.tracks[2].file = album + "03 \"Don't\"\nINDEX 01 00:00:02.mp3";  // no sheet can hold it
  hostile.tracks[2].isrc = "US\nTRACK 5";
  hostile.facts.mcn = "0123\n456789012";
  plain.names.albumTitle = "t";
  plain.names.albumArtist = "a";
  plain.tracks[0].title = "t";
  plain.tracks[0].artist = "b";
  plain.tracks[2].isrc = "";
  plain.facts.mcn = "";

  const std::string sheet = CueSheetText(hostile, album);
  EXPECT_EQ(lineCount(sheet), lineCount(CueSheetText(plain, album))) << sheet;

  TempDir dir;
  const ReadSheet read = readWithLibcue(sheet, dir);
  ASSERT_TRUE(read.read) << sheet << read.complaints;
  EXPECT_EQ(read.complaints, "") << sheet;
  ASSERT_EQ(read.tracks.size(), 3u) << sheet;
  EXPECT_EQ(read.title, "Say 'Hi'TRACK 09 AUDIO");
  EXPECT_EQ(read.tracks[0].title, "12' MixINDEX 01 00:00:01");
  EXPECT_EQ(read.tracks[0].performer, "O'Brien 'The Voice'");
  EXPECT_EQ(read.tracks[0].file, "01 12\" Mix.mp3");
  EXPECT_EQ(read.tracks[1].file, "02 Rock 'n' Roll.mp3");
  EXPECT_EQ(read.tracks[2].file, "03 'Don't'INDEX 01 00:00:02.mp3");
  for (const ReadTrack& track : read.tracks) EXPECT_EQ(track.start, 0);
}

}  // namespace
}  // namespace tonvik
