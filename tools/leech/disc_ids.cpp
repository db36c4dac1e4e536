// freedb counts every track and the real lead-out. MusicBrainz counts only
// the first session's audio: trailing data tracks (an Enhanced CD) are left
// out and the audio session is taken to end 11400 sectors (the lead-out and
// lead-in between the sessions) before the first of them, as libdiscid does
// when it reads such a disc from a drive.
#include "tools/leech/disc_ids.h"

#include "tools/leech/handles.h"

#include <array>

namespace leech {
namespace {

constexpr int kSessionGapSectors = 11400;

// libdiscid wants absolute addresses (LBA, with the 150-sector lead-in gap).
bool putToc(DiscId* id, int first, int last, lba_t leadOut, const DiscToc& toc) {
  std::array<int, 100> offsets{};
  offsets[0] = leadOut;
  for (const TrackEntry& track : toc.tracks)
    if (track.number >= first && track.number <= last)
      offsets[track.number] = track.start + CDIO_PREGAP_SECTORS;
  return discid_put(id, first, last, offsets.data()) != 0;
}

}  // namespace

DiscIds computeDiscIds(const DiscToc& toc) {
  DiscIds ids;
  DiscIdHandle all(discid_new());
  if (!putToc(all.get(), toc.firstTrack, toc.lastTrack, toc.leadOut + CDIO_PREGAP_SECTORS, toc)) {
    ids.error = discid_get_error_msg(all.get());
    return ids;
  }
  ids.freedb = discid_get_freedb_id(all.get());

  int lastAudio = toc.lastTrack;
  lsn_t audioEnd = toc.leadOut;
  for (auto it = toc.tracks.rbegin(); it != toc.tracks.rend() && !it->audio; ++it) {
    lastAudio = it->number - 1;
    audioEnd = it->start - kSessionGapSectors;
  }
  if (lastAudio == toc.lastTrack) {
    ids.musicBrainz = discid_get_id(all.get());
    return ids;
  }
  DiscIdHandle audio(discid_new());
  if (lastAudio < toc.firstTrack ||
      !putToc(audio.get(), toc.firstTrack, lastAudio, audioEnd + CDIO_PREGAP_SECTORS, toc)) {
    // A disc of data tracks only, or a data track too close to the audio to
    // be a second session: MusicBrainz then takes the whole TOC.
    ids.musicBrainz = discid_get_id(all.get());
    return ids;
  }
  ids.musicBrainz = discid_get_id(audio.get());
  return ids;
}

}  // namespace leech
