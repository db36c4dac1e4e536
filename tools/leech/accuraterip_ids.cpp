// AccurateRip sums the audio tracks' start sectors (counted from track 1,
// the first one taken as 1 when it is 0 in the second ID) and the disc's
// lead-out. Data tracks are left out of the sums: an Enhanced CD's, after
// the audio, still ends the disc, so its lead-out is the one that counts.
// The second ID weighs each audio track by its place among the audio
// tracks: on a disc that starts with data (a mixed mode CD) audio track 2 is
// the first, as dBpoweramp and EAC file it (ARver's notes on data tracks);
// whipper weighs by the track number, which is the same for every other disc.
#include "tools/leech/accuraterip_ids.h"

#include <cstdint>
#include <cstdio>

namespace leech {
namespace {

std::string hex8(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08x", value);
  return text;
}

}  // namespace

AccurateRipIds accurateRipIds(const DiscToc& toc, const std::string& freedb) {
  std::uint32_t id1 = 0, id2 = 0;
  int audio = 0;
  for (const TrackEntry& track : toc.tracks) {
    if (!track.audio) continue;
    ++audio;
    const auto start = static_cast<std::uint32_t>(track.start);
    id1 += start;
    id2 += (start == 0 ? 1u : start) * static_cast<std::uint32_t>(audio);
  }
  const auto leadOut = static_cast<std::uint32_t>(toc.leadOut);
  id1 += leadOut;
  id2 += leadOut * static_cast<std::uint32_t>(audio + 1);

  AccurateRipIds ids;
  ids.id1 = hex8(id1);
  ids.id2 = hex8(id2);
  ids.freedb = freedb;
  ids.tracks = audio;
  char file[64];
  std::snprintf(file, sizeof file, "dBAR-%03d-%s-%s-%s.bin", audio, ids.id1.c_str(),
                ids.id2.c_str(), freedb.c_str());
  ids.path = std::string{ids.id1[7], '/', ids.id1[6], '/', ids.id1[5], '/'} + file;
  return ids;
}

std::string ctdbToc(const DiscToc& toc) {
  std::string text;
  for (const TrackEntry& track : toc.tracks)
    text += (track.audio ? "" : "-") + std::to_string(track.start) + ":";
  return text + std::to_string(toc.leadOut);
}

}  // namespace leech
