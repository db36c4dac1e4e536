// Reading the table of contents through libcdio.
#include "tools/leech/disc_toc.h"

#include "tools/leech/library_log.h"

#include <cstdio>

namespace leech {

// The pointer leads into tracks, so it holds only while that vector is neither changed nor
// destroyed; a number the disc does not have gives null.
const TrackEntry* DiscToc::find(int number) const {
  for (const TrackEntry& track : tracks)
    if (track.number == number) return &track;
  return nullptr;
}

int DiscToc::audioCount() const {
  int count = 0;
  for (const TrackEntry& track : tracks) count += track.audio ? 1 : 0;
  return count;
}

std::optional<DiscToc> readDiscToc(CdIo_t* cdio, const std::string& driveName,
                                   std::string& error) {
  const track_t first = cdio_get_first_track_num(cdio);
  const track_t count = cdio_get_num_tracks(cdio);
  if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0) {
    error = "no disc (or no readable table of contents) in " + driveName;
    const std::string reason = lastLibraryMessage();
    if (!reason.empty()) error += " (" + reason + ")";
    return std::nullopt;
  }
  DiscToc toc;
  toc.firstTrack = first;
  // Numbering need not start at 1: first 3 and count 2 give last track 4.
  toc.lastTrack = first + count - 1;
  toc.leadOut = cdio_get_track_lsn(cdio, CDIO_CDROM_LEADOUT_TRACK);
  for (int number = toc.firstTrack; number <= toc.lastTrack; ++number) {
    TrackEntry track;
    track.number = number;
    track.start = cdio_get_track_lsn(cdio, static_cast<track_t>(number));
    track.audio = cdio_get_track_format(cdio, static_cast<track_t>(number)) == TRACK_FORMAT_AUDIO;
    toc.tracks.push_back(track);
  }
  // Lengths need a second pass, because a track ends where the next one starts, audio or data, and
  // the last one ends at the lead-out.
  for (size_t i = 0; i < toc.tracks.size(); ++i) {
    const lsn_t end = i + 1 < toc.tracks.size() ? toc.tracks[i + 1].start : toc.leadOut;
    toc.tracks[i].sectors = end - toc.tracks[i].start;
    // libcdio's invalid position is a negative number, so a track followed by one without a valid
    // start gets a negative length here, and the error names the earlier of the two.
    if (toc.tracks[i].start == CDIO_INVALID_LSN || toc.tracks[i].sectors <= 0) {
      error = driveName + ": the table of contents is damaged at track " +
              std::to_string(toc.tracks[i].number);
      return std::nullopt;
    }
  }
  return toc;
}

std::string durationText(long sectors) {
  if (sectors < 0) sectors = 0;
  char text[32];
  // 12345 sectors are 2 minutes of 4500, then 164 % 60 = 44 seconds and 45 sectors over:
  // "02:44.45". Minutes run on past 59.
  std::snprintf(text, sizeof text, "%02ld:%02ld.%02ld", sectors / (75 * 60),
                (sectors / 75) % 60, sectors % 75);
  return text;
}

// Sector 0 becomes 150 sectors, shown as "00:02.00".
std::string discTimeText(lsn_t sector) { return durationText(sector + CDIO_PREGAP_SECTORS); }

}  // namespace leech
