/*
 * Computes the header figures from the DiscToc, builds the header rows in memory, then prints
 * title, header and tracks in that order. Track rows keep the order of toc.tracks; nothing is
 * sorted here.
 */
#include "tools/leech/toc_listing.h"

#include "outside/leech_interface.h"
#include "tools/leech/version.h"

#include <string>
#include <vector>

namespace leech {

void printTocListing(const DiscSource& source, const DiscToc& toc, std::FILE* out) {
  const int audio = toc.audioCount();
  const int data = static_cast<int>(toc.tracks.size()) - audio;
  // front() needs at least one track. Playing time is counted from this sector, not from 0: start
  // 150 and lead-out 1000 give 850 sectors.
  const lsn_t start = toc.tracks.front().start;

  // Tonvik counts these rows to find track 1 and drops any row equal to an
  // earlier one; each starts with its own word so none can repeat.
  std::vector<std::string> header = {
      "Disc: " + std::to_string(toc.tracks.size()) + " tracks (" + std::to_string(audio) +
          " audio, " + std::to_string(data) + " data), tracks " + std::to_string(toc.firstTrack) +
          " to " + std::to_string(toc.lastTrack),
      "Playing time: " + durationText(toc.leadOut - start) + ", " +
          std::to_string(toc.leadOut - start) + " sectors",
      "Lead-out: " + discTimeText(toc.leadOut) + ", sector " + std::to_string(toc.leadOut),
      std::string("Source: ") + (source.isImage ? "disc image " : "CD drive ") +
          source.absolutePath,
      "Track  Start     Sector   Length    Sectors  Type",
      "-----  --------  -------  --------  -------  -----",
  };
  // This pins the shared constant to six but does not count the vector, so adding or removing a
  // row above means changing both by hand.
  static_assert(tonvik::kLeechTocHeaderLines == 6, "the header above has six lines");

  std::fprintf(out, "%s\n", titleLine("table of contents", source.name).c_str());
  for (const std::string& line : header) std::fprintf(out, "%s\n", line.c_str());
  for (const TrackEntry& track : toc.tracks) {
    // The widths 5 and 7 match the dashes in the header; start is cast because %ld needs a long.
    std::fprintf(out, "%5d  %s  %7ld  %s  %7ld  %s\n", track.number,
                 discTimeText(track.start).c_str(), static_cast<long>(track.start),
                 durationText(track.sectors).c_str(), track.sectors,
                 track.audio ? "audio" : "data");
  }
}

}  // namespace leech
