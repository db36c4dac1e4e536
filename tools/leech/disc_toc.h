// The disc's table of contents as the listings and the grab use it, read once
// from libcdio, plus the time formats the listings print.
#pragma once

#include <cdio/cdio.h>

#include <optional>
#include <string>
#include <vector>

namespace leech {

struct TrackEntry {
  int number = 0;
  lsn_t start = 0;    // first sector, counted from the start of track 1's audio
  long sectors = 0;   // up to the next track's start (or the lead-out)
  bool audio = true;
};

struct DiscToc {
  int firstTrack = 0;
  int lastTrack = 0;
  lsn_t leadOut = 0;
  std::vector<TrackEntry> tracks;  // firstTrack..lastTrack in order

  const TrackEntry* find(int number) const;
  int audioCount() const;
};

// Nothing, with error set, when the drive holds no disc or no readable TOC.
std::optional<DiscToc> readDiscToc(CdIo_t* cdio, const std::string& driveName,
                                   std::string& error);

// "MM:SS.FF" of a sector count (75 sectors to a second).
std::string durationText(long sectors);
// "MM:SS.FF" of a position on the disc: sector + the 2-second lead-in gap,
// the time a CD player shows.
std::string discTimeText(lsn_t sector);

}  // namespace leech
