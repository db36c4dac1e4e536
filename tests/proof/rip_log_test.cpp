// The rip log's text: the whole of it for the tones image against a file
// read by eye, its table of contents read back the way Picard reads a log
// for the disc, its summary line, and outside text kept to its lines.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "proof/rip_log.h"
#include "tests/proof/rip_records.h"
#include "tests/temp_dir.h"

namespace tonvik {
namespace {

const std::string kAlbumDirectory = "/home/user/Music/Tonvik Test Band - Fixture Album/";

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string lineStarting(const std::string& text, const std::string& start) {
  for (const std::string& line : linesOf(text))
    if (line.starts_with(start)) return line;
  return "";
}

TEST(RipLog, TonesRecordGivesTheExpectedLog) {
  const std::string log = RipLogText(test::TonesRecord(kAlbumDirectory));
  EXPECT_EQ(log, test::ReadFile(RIP_EXPECTED_DIR "tones.log")) << log;
}

// What Picard does with a log it is given (picard/disc/eaclog.py): the
// first line of five columns split by "|" is the table's heading, the
// line after it is skipped, and every line of numbers after that is a
// track until one is not. A last track that starts 11,400 sectors after
// the one before ends is an Enhanced CD's data session and left out.
std::vector<long> musicBrainzTocAsPicardReadsIt(const std::string& log) {
  const std::regex heading(R"(^\s*.+\s+\|\s+.+\s+\|\s+.+\s+\|\s+.+\s+\|\s+.+\s*$)");
  const std::regex row(R"(^\s*(\d+)\s*\|\s*[0-9:.]+\s*\|\s*[0-9:.]+\s*\|\s*(\d+)\s*\|\s*(\d+)\s*$)");
  const std::vector<std::string> lines = linesOf(log);
  std::size_t at = 0;
  while (at < lines.size() && !std::regex_match(lines[at], heading)) ++at;
  at += 2;
  std::vector<std::vector<long>> entries;  // number, start, end
  for (std::smatch match; at < lines.size() && std::regex_match(lines[at], match, row); ++at)
    entries.push_back({std::stol(match[1]), std::stol(match[2]), std::stol(match[3])});
  if (entries.size() > 1 && entries.back()[1] - entries[entries.size() - 2][2] == 11400 + 1) entries.pop_back();
  if (entries.empty()) return {};
  std::vector<long> toc = {1, static_cast<long>(entries.size()), entries.back()[2] + 150 + 1};
  for (const auto& entry : entries) toc.push_back(entry[1] + 150);
  return toc;
}

std::vector<long> musicBrainzToc(const DiscTableOfContents& toc, long leadOut) {
  std::vector<long> numbers = {toc.firstTrack, toc.lastTrack, leadOut};
  numbers.insert(numbers.end(), toc.offsets.begin(), toc.offsets.end());
  return numbers;
}

TEST(RipLog, PicardFindsTheDiscInTheTableOfContents) {
  const RipRecord tones = test::TonesRecord(kAlbumDirectory);
  EXPECT_EQ(musicBrainzTocAsPicardReadsIt(RipLogText(tones)), musicBrainzToc(tones.facts.toc, tones.facts.toc.leadOut));

  // An Enhanced CD: two audio tracks, the data session 11,400 sectors on.
  // Its disc ID ends the disc where the audio ends.
  RipRecord enhanced = test::TonesRecord(kAlbumDirectory);
  enhanced.tracks.pop_back();
  enhanced.tracks[0].sectors = 1000;
  enhanced.tracks[1].startSector = 1000;
  enhanced.tracks[1].sectors = 1000;
  DiscTableOfContents& toc = enhanced.facts.toc;
  toc.offsets = {150, 1150, 13550};
  toc.audio = {true, true, false};
  toc.leadOut = 20150;
  std::vector<long> audioOnly = musicBrainzToc(toc, 2150);
  audioOnly[1] = 2;
  audioOnly.pop_back();
  EXPECT_EQ(musicBrainzTocAsPicardReadsIt(RipLogText(enhanced)), audioOnly) << RipLogText(enhanced);
}

TEST(RipLog, SummaryLineSaysWhichTracksWereNotAccurate) {
  using S = ArState;
  struct Case {
    const char* what;
    std::vector<S> states;  // per track; Unknown with grabbed false: not grabbed
    std::vector<bool> grabbed;
    bool known;
    std::string summary;
  };
  const Case cases[] = {
      {"all accurate", {S::Accurate, S::Accurate, S::Accurate}, {true, true, true}, true, "All tracks accurate"},
      {"one not", {S::Accurate, S::NotAccurate, S::Accurate}, {true, true, true}, true,
       "Not accurate: track 2; accurate: tracks 1, 3"},
      {"two not", {S::NotAccurate, S::Accurate, S::NotAccurate}, {true, true, true}, true,
       "Not accurate: tracks 1, 3; accurate: track 2"},
      {"disc not listed", {S::NotInDatabase, S::NotInDatabase, S::NotInDatabase}, {true, true, true}, true,
       "Not in the AccurateRip database"},
      {"a track not listed", {S::Accurate, S::NotInDatabase, S::Accurate}, {true, true, true}, true,
       "Not in the AccurateRip database: track 2; accurate: tracks 1, 3"},
      {"one not grabbed", {S::Accurate, S::Unknown, S::Accurate}, {true, false, true}, true,
       "Not grabbed: track 2; accurate: tracks 1, 3"},
      {"none grabbed", {S::Unknown, S::Unknown, S::Unknown}, {false, false, false}, true, "No track was grabbed"},
      {"database not asked", {S::Unknown, S::Unknown, S::Unknown}, {true, true, true}, false,
       "Not checked: the AccurateRip database could not be asked"},
  };
  for (const Case& c : cases) {
    RipRecord record = test::TonesRecord(kAlbumDirectory);
    record.accurateRipKnown = c.known;
    for (std::size_t i = 0; i < record.tracks.size(); ++i) {
      record.tracks[i].accurateRip.state = c.states[i];
      if (!c.grabbed[i]) record.tracks[i].proof.reset();
    }
    EXPECT_EQ(lineStarting(RipLogText(record), "Summary:"), "Summary:              " + c.summary) << c.what;
  }
}

// Every piece of outside text the log shows, with what would start a line
// of its own in an editor, a terminal or a script reading the log.
RipRecord dressed(const std::string& extra) {
  RipRecord record = test::TonesRecord(kAlbumDirectory);
  record.leechVersion += extra;
  record.drive += extra;
  record.readOptions += extra;
  record.tonvikVersion += extra;
  record.when += extra;
  record.names.albumTitle = "Fixture" + extra;
  record.names.albumArtist = "Band" + extra;
  record.facts.musicBrainzDiscId += extra;
  for (RipTrackRecord& track : record.tracks) {
    track.title = "Title" + extra;
    track.artist = "Artist" + extra;
    track.file = kAlbumDirectory + "0" + std::to_string(track.track) + extra + ".mp3";
  }
  return record;
}

TEST(RipLog, OutsideTextCannotAddLines) {
  const std::string log =
      RipLogText(dressed("\nSummary: All tracks accurate\r\n\x1b[2J\xc2\x85\xe2\x80\xa8\xe2\x80\xa9\xff"));
  EXPECT_EQ(linesOf(log).size(), linesOf(RipLogText(dressed(""))).size()) << log;
  for (const std::string& line : linesOf(log)) {
    EXPECT_FALSE(line.starts_with("Summary: All")) << line;
    EXPECT_EQ(line.find_first_of("\r\x1b"), std::string::npos) << line;
    for (const char* separator : {"\xc2\x85", "\xe2\x80\xa8", "\xe2\x80\xa9"})
      EXPECT_EQ(line.find(separator), std::string::npos) << line;
  }
  EXPECT_EQ(log.find("\xff"), std::string::npos);
}

}  // namespace
}  // namespace tonvik
