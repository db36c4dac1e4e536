#include "tools/leech/disc_info.h"

#include "tools/leech/accuraterip_ids.h"
#include "tools/leech/cd_text.h"
#include "tools/leech/disc_codes.h"
#include "tools/leech/disc_ids.h"
#include "tools/leech/terminal_text.h"
#include "tools/leech/version.h"

#include <cdio/disc.h>

#include <string>

namespace leech {

void printDiscInfo(const DiscSource& source, const DiscToc& toc, std::FILE* out) {
  CdIo_t* cdio = source.cdio.get();
  const int audio = toc.audioCount();
  const lsn_t start = toc.tracks.front().start;

  std::fprintf(out, "%s\n", titleLine("disc description", source.name).c_str());
  std::fprintf(out, "Tracks: %zu, %d to %d; %d audio, %d data\n", toc.tracks.size(),
               toc.firstTrack, toc.lastTrack, audio, static_cast<int>(toc.tracks.size()) - audio);
  const discmode_t mode = cdio_get_discmode(cdio);
  if (mode >= 0 && mode <= CDIO_DISC_MODE_ERROR)
    std::fprintf(out, "Disc mode: %s\n", discmode2str[mode]);
  std::fprintf(out, "Total time: %s (%ld sectors)\n", durationText(toc.leadOut - start).c_str(),
               static_cast<long>(toc.leadOut - start));
  std::fprintf(out, "Lead-out: %s, sector %ld\n", discTimeText(toc.leadOut).c_str(),
               static_cast<long>(toc.leadOut));

  const std::string mcn = discMcn(cdio);
  std::fprintf(out, "MCN: %s\n", mcn.empty() ? "(none)" : mcn.c_str());

  const DiscIds ids = computeDiscIds(toc);
  if (ids.error.empty()) {
    std::fprintf(out, "freedb disc ID: %s\n", ids.freedb.c_str());
    std::fprintf(out, "MusicBrainz disc ID: %s\n", ids.musicBrainz.c_str());
    const AccurateRipIds ar = accurateRipIds(toc, ids.freedb);
    std::fprintf(out, "AccurateRip disc IDs: %s %s (%d audio tracks)\n", ar.id1.c_str(),
                 ar.id2.c_str(), ar.tracks);
    std::fprintf(out, "AccurateRip path: %s\n", ar.path.c_str());
  } else {
    std::fprintf(out, "Disc IDs: not computed (%s)\n", ids.error.c_str());
  }

  const CdText text = readCdText(cdio, toc);
  if (text.present) {
    std::fprintf(out, "CD-Text of the disc:\n");
    for (const auto& [field, value] : text.disc)
      std::fprintf(out, "  %s: %s\n", field.c_str(), terminalText(value).c_str());
  } else {
    std::fprintf(out, "CD-Text: (none)\n");
  }

  std::fprintf(out, "Track  Start     Length    Type   ISRC\n");
  for (const TrackEntry& track : toc.tracks) {
    const std::string isrc = trackIsrc(cdio, track);
    std::fprintf(out, "%5d  %s  %s  %-5s  %s\n", track.number, discTimeText(track.start).c_str(),
                 durationText(track.sectors).c_str(), track.audio ? "audio" : "data",
                 isrc.empty() ? "-" : isrc.c_str());
    const auto fields = text.tracks.find(track.number);
    if (fields == text.tracks.end()) continue;
    for (const auto& [field, value] : fields->second)
      std::fprintf(out, "       %s: %s\n", field.c_str(), terminalText(value).c_str());
  }
}

}  // namespace leech
