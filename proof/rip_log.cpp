#include "proof/rip_log.h"

#include <cstdio>
#include <string_view>
#include <vector>

#include "metadata/clean_text.h"
#include "proof/rip_names.h"

namespace tonvik {
namespace {

constexpr long kMsfFrames = 150;  // the services' offsets count from the lead-in
constexpr int kFramesPerSecond = 75;
constexpr std::size_t kLabelWidth = 22;

std::string hex8(std::uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(value));
  return text;
}

// "m:ss.ff", ff in frames, as EAC's table has it.
std::string tableTime(long sectors) {
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld.%02ld", sectors / (60 * kFramesPerSecond),
                (sectors / kFramesPerSecond) % 60, sectors % kFramesPerSecond);
  return text;
}

std::string signedNumber(int value) { return value > 0 ? "+" + std::to_string(value) : std::to_string(value); }

// Also without the Unicode line and paragraph separators, at which
// Python's splitlines() and some editors start a new line.
std::string logText(const std::string& text) {
  std::string clean = CleanText(text);
  for (const std::string_view separator : {"\u2028", "\u2029"})
    for (std::size_t at = clean.find(separator); at != std::string::npos; at = clean.find(separator, at))
      clean.replace(at, separator.size(), " ");
  return clean;
}

class LogLines {
public:
  void field(std::string_view label, const std::string& value) {
    std::string line = indent_ + std::string(label) + ":";
    line.resize(std::max(kLabelWidth, line.size() + 1), ' ');
    text_ += line + logText(value) + "\n";
  }
  // Written only when there is something to say.
  void fieldIfAny(std::string_view label, const std::string& value) {
    if (!value.empty()) field(label, value);
  }
  void line(const std::string& text) { text_ += indent_ + text + "\n"; }
  void blank() { text_ += "\n"; }
  void indent(bool on) { indent_ = on ? "  " : ""; }
  std::string take() { return std::move(text_); }

private:
  std::string text_;
  std::string indent_;
};

// The window's words for the disc's CTDB result, in the log's column.
std::string ctdbText(const CtdbVerdict& verdict) {
  constexpr std::string_view kPrefix = "CTDB: ";
  std::string text = CtdbText(verdict);
  if (text.starts_with(kPrefix)) text.erase(0, kPrefix.size());
  if (text.empty()) return "not checked";
  return text + ", disc CRC " + hex8(verdict.discCrc);
}

std::string driveText(const RipRecord& record) {
  const std::string where = record.drive.empty() ? "" : " (" + record.drive + ")";
  if (record.driveIsImage) return "a disc image" + where;
  std::string name = record.driveVendor;
  if (!record.driveModel.empty()) name += (name.empty() ? "" : " ") + record.driveModel;
  return (name.empty() ? "unknown" : name) + where;
}

std::string accurateRipId(const DiscFacts::AccurateRipIds& ids) {
  if (ids.id1.empty() || ids.id2.empty() || ids.freedb.empty()) return "";
  char count[16];
  std::snprintf(count, sizeof count, "%03d", ids.tracks);
  return std::string(count) + "-" + ids.id1 + "-" + ids.id2 + "-" + ids.freedb;
}

// The last sector of each track as EAC counts it: an Enhanced CD's last
// audio track ends where the grabber says, before the gap to the data
// session, which is how a reader of the table recognises that session.
std::vector<long> tableLengths(const RipRecord& record) {
  const DiscTableOfContents& toc = record.facts.toc;
  std::vector<long> lengths;
  for (std::size_t i = 0; i < toc.offsets.size(); ++i) {
    const long next = i + 1 < toc.offsets.size() ? toc.offsets[i + 1] : toc.leadOut;
    long length = next - toc.offsets[i];
    const int number = toc.firstTrack + static_cast<int>(i);
    for (const RipTrackRecord& track : record.tracks)
      if (track.track == number && track.sectors > 0 && track.sectors <= length) length = track.sectors;
    lengths.push_back(length);
  }
  return lengths;
}

void tableOfContents(LogLines& log, const RipRecord& record) {
  const DiscTableOfContents& toc = record.facts.toc;
  if (toc.offsets.empty()) return;
  log.line("TOC of the extracted CD");
  log.blank();
  log.line("     Track |    Start |   Length | Start sector | End sector");
  log.line("    -----------------------------------------------------------");
  const std::vector<long> lengths = tableLengths(record);
  for (std::size_t i = 0; i < toc.offsets.size(); ++i) {
    const long start = toc.offsets[i] - kMsfFrames;
    char row[160];
    std::snprintf(row, sizeof row, "%10d | %8s | %8s | %12ld | %10ld", toc.firstTrack + static_cast<int>(i),
                  tableTime(start).c_str(), tableTime(lengths[i]).c_str(), start, start + lengths[i] - 1);
    log.line(row);
  }
  log.blank();
}

void track(LogLines& log, const RipRecord& record, const RipTrackRecord& track, const std::string& directory) {
  log.line("Track " + std::string(track.track < 10 ? " " : "") + std::to_string(track.track));
  log.indent(true);
  log.fieldIfAny("File", track.file.empty() ? "" : RipFileName(track.file, directory));
  log.fieldIfAny("Title", RipTrackTitle(record, track));
  log.fieldIfAny("Artist", RipTrackArtist(record, track));
  if (track.pregap > 0) log.field("Pregap", tableTime(track.pregap));
  log.fieldIfAny("ISRC", track.isrc);
  if (!track.proof) {
    log.field("Status", "not grabbed");
  } else {
    const ParanoiaCounts& counts = track.proof->paranoia;
    const TrackChecksums& sums = track.proof->sums;
    log.field("Paranoia", "reads " + std::to_string(counts.reads) + ", verifies " + std::to_string(counts.verifies) +
                              ", jitter " + std::to_string(counts.jitter) + ", fixups " +
                              std::to_string(counts.fixups) + ", skips " + std::to_string(counts.skips));
    log.field("CRC32", hex8(sums.crc32));
    log.field("AccurateRip v1", hex8(sums.arV1));
    log.field("AccurateRip v2", hex8(sums.arV2));
    std::string verdict = VerdictText(track.accurateRip);
    if (track.accurateRip.state == ArState::Accurate) verdict += track.accurateRip.v2 ? ", v2" : ", v1";
    log.field("AccurateRip", verdict.empty() ? "not checked" : verdict);
    if (const std::string ctdb = CtdbTrackText(track.ctdb); !ctdb.empty()) {
      log.field("CTDB CRC", hex8(sums.ctdbCrc));
      log.field("CTDB", ctdb);
    }
  }
  log.indent(false);
  log.blank();
}

std::string trackList(const std::vector<int>& numbers) {
  std::string text = numbers.size() == 1 ? "track " : "tracks ";
  for (std::size_t i = 0; i < numbers.size(); ++i) text += (i ? ", " : "") + std::to_string(numbers[i]);
  return text;
}

// One line: "All tracks accurate", or every kind of track that was not,
// listed, e.g. "Not accurate: track 2; accurate: tracks 1, 3".
std::string summary(const RipRecord& record) {
  std::vector<int> accurate, notAccurate, notListed, notChecked, notGrabbed;
  for (const RipTrackRecord& track : record.tracks) {
    if (!track.proof) {
      notGrabbed.push_back(track.track);
      continue;
    }
    switch (track.accurateRip.state) {
      case ArState::Accurate: accurate.push_back(track.track); break;
      case ArState::NotAccurate: notAccurate.push_back(track.track); break;
      case ArState::NotInDatabase: notListed.push_back(track.track); break;
      case ArState::Unknown:
      case ArState::InDatabase: notChecked.push_back(track.track); break;
    }
  }
  const bool grabbedAny = notGrabbed.size() < record.tracks.size();
  if (!grabbedAny) return "No track was grabbed";
  if (!record.accurateRipKnown) return "Not checked: the AccurateRip database could not be asked";
  if (notListed.size() + notGrabbed.size() == record.tracks.size() && accurate.empty() && notAccurate.empty())
    return notGrabbed.empty() ? "Not in the AccurateRip database"
                              : "Not in the AccurateRip database; not grabbed: " + trackList(notGrabbed);
  if (accurate.size() == record.tracks.size()) return "All tracks accurate";

  std::vector<std::string> parts;
  const std::pair<const char*, const std::vector<int>*> kinds[] = {
      {"not accurate", &notAccurate}, {"not in the AccurateRip database", &notListed},
      {"not checked", &notChecked},   {"not grabbed", &notGrabbed},
      {"accurate", &accurate},
  };
  for (const auto& [name, numbers] : kinds)
    if (!numbers->empty()) parts.push_back(std::string(name) + ": " + trackList(*numbers));
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : "; ") + part;
  text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return text;
}

}  // namespace

std::string RipLogText(const RipRecord& record) {
  LogLines log;
  log.line(logText("Tonvik " + record.tonvikVersion + " rip log"));
  log.fieldIfAny("Created", record.when);
  log.blank();

  log.fieldIfAny("Grabber", record.leechVersion);
  log.field("Drive", driveText(record));
  log.field("Read offset", signedNumber(record.readOffset) + " samples");
  log.field("Read options", record.readOptions.empty() ? "none" : record.readOptions);
  log.blank();

  log.fieldIfAny("Album artist", RipAlbumArtist(record));
  log.fieldIfAny("Album", RipAlbumTitle(record));
  log.fieldIfAny("Catalog number", record.facts.mcn);
  log.fieldIfAny("FreeDB disc ID", record.facts.freedbDiscId);
  log.fieldIfAny("MusicBrainz disc ID", record.facts.musicBrainzDiscId);
  log.fieldIfAny("AccurateRip disc ID", accurateRipId(record.facts.accurateRip));
  log.fieldIfAny("CTDB TOC", record.facts.ctdbToc);
  log.blank();

  tableOfContents(log, record);

  const std::string directory = RipFilesDirectory(record);
  for (const RipTrackRecord& each : record.tracks) track(log, record, each, directory);

  log.field("CTDB", ctdbText(record.ctdb));
  log.field("Summary", summary(record));
  return log.take();
}

}  // namespace tonvik
