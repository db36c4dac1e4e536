#include "proof/cue_sheet.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "metadata/clean_text.h"
#include "metadata/disc_ids.h"
#include "proof/rip_names.h"

namespace tonvik {
namespace {

constexpr int kFramesPerSecond = 75;
constexpr std::size_t kMcnDigits = 13;
constexpr std::size_t kIsrcCharacters = 12;

// "mm:ss:ff", ff in frames (sectors).
std::string cueTime(long sectors) {
  char text[32];
  std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", sectors / (60 * kFramesPerSecond),
                (sectors / kFramesPerSecond) % 60, sectors % kFramesPerSecond);
  return text;
}

std::string twoDigits(int number) { return (number < 10 ? "0" : "") + std::to_string(number); }

std::string quotedText(const std::string& text) {
  std::string clean = CleanText(text);
  std::replace(clean.begin(), clean.end(), '"', '\'');
  return "\"" + clean + "\"";
}

bool hasControlCharacter(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
  });
}

std::string quotedFileName(const std::string& name) {
  const bool doubleQuote = name.find('"') != std::string::npos;
  const bool singleQuote = name.find('\'') != std::string::npos;
  if (hasControlCharacter(name) || (doubleQuote && singleQuote)) return quotedText(name);
  return doubleQuote ? "'" + name + "'" : "\"" + name + "\"";
}

std::string fileType(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == "mp3") return "MP3";
  if (extension == "raw") return "BINARY";  // leech's raw output: little-endian samples
  return "WAVE";
}

bool allOf(const std::string& text, std::size_t length, int (*kind)(int)) {
  return text.size() == length &&
         std::all_of(text.begin(), text.end(), [kind](unsigned char c) { return kind(c) != 0 && c < 0x80; });
}

int isUpperOrDigit(int c) { return std::isdigit(c) || std::isupper(c); }

// A disc without a catalogue number reports thirteen zeros on many drives.
bool isCatalogNumber(const std::string& mcn) {
  return allOf(mcn, kMcnDigits, [](int c) { return std::isdigit(c); }) &&
         mcn != std::string(kMcnDigits, '0');
}

bool isIsrc(const std::string& isrc) { return allOf(isrc, kIsrcCharacters, isUpperOrDigit); }

std::string upperHex(std::string id) {
  std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return id;
}

}  // namespace

std::string CueSheetText(const RipRecord& record) { return CueSheetText(record, RipFilesDirectory(record)); }

std::string CueSheetText(const RipRecord& record, const std::string& sheetDirectory) {
  std::string sheet;
  auto line = [&sheet](const std::string& text) { sheet += text + "\n"; };

  line("REM COMMENT " + quotedText("Tonvik " + record.tonvikVersion));
  if (IsFreedbDiscId(record.facts.freedbDiscId)) line("REM DISCID " + upperHex(record.facts.freedbDiscId));
  if (IsMusicBrainzDiscId(record.facts.musicBrainzDiscId))
    line("REM MUSICBRAINZ_DISCID " + record.facts.musicBrainzDiscId);
  if (!record.names.genre.empty()) line("REM GENRE " + quotedText(record.names.genre));
  if (allOf(record.names.year, 4, [](int c) { return std::isdigit(c); })) line("REM DATE " + record.names.year);
  if (isCatalogNumber(record.facts.mcn)) line("CATALOG " + record.facts.mcn);
  if (const std::string artist = RipAlbumArtist(record); !artist.empty()) line("PERFORMER " + quotedText(artist));
  if (const std::string title = RipAlbumTitle(record); !title.empty()) line("TITLE " + quotedText(title));

  const RipTrackRecord* previous = nullptr;  // the last track written, when it is the one before
  for (const RipTrackRecord& track : record.tracks) {
    if (!track.proof || track.file.empty()) {
      previous = nullptr;
      continue;
    }
    const std::string fileLine = "FILE " + quotedFileName(RipFileName(track.file, sheetDirectory)) + " " +
                                 fileType(track.file);
    // The gap lies at the end of the previous track's file when that was
    // grabbed; otherwise it is in no file, and players make it silence.
    const bool gapInPrevious = track.pregap > 0 && previous && previous->track + 1 == track.track &&
                               track.pregap < previous->sectors;
    if (!gapInPrevious) line(fileLine);
    line("  TRACK " + twoDigits(track.track) + " AUDIO");
    if (const std::string title = RipTrackTitle(record, track); !title.empty())
      line("    TITLE " + quotedText(title));
    if (const std::string artist = RipTrackArtist(record, track); !artist.empty())
      line("    PERFORMER " + quotedText(artist));
    if (isIsrc(track.isrc)) line("    ISRC " + track.isrc);
    if (gapInPrevious) {
      line("    INDEX 00 " + cueTime(previous->sectors - track.pregap));
      line(fileLine);
    } else if (track.pregap > 0) {
      line("    PREGAP " + cueTime(track.pregap));
    }
    line("    INDEX 01 " + cueTime(0));
    previous = &track;
  }
  return sheet;
}

}  // namespace tonvik
