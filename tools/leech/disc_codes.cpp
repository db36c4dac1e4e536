#include "tools/leech/disc_codes.h"

#include "tools/leech/handles.h"
#include "tools/leech/terminal_text.h"

#include <cdio/disc.h>
#include <cdio/track.h>

namespace leech {
namespace {

// libcdio answers an unset MCN or ISRC with an empty string or with zeros.
std::string codeOrEmpty(char* raw) {
  CdioString owned(raw);
  if (!owned) return {};
  std::string code = owned.get();
  if (code.find_first_not_of('0') == std::string::npos) return {};
  return terminalText(code);
}

}  // namespace

std::string discMcn(CdIo_t* cdio) { return codeOrEmpty(cdio_get_mcn(cdio)); }

std::string trackIsrc(CdIo_t* cdio, const TrackEntry& track) {
  if (!track.audio) return {};
  return codeOrEmpty(cdio_get_track_isrc(cdio, static_cast<track_t>(track.number)));
}

long trackPregap(CdIo_t* cdio, const TrackEntry& track) {
  const lsn_t pregap = cdio_get_track_pregap_lsn(cdio, static_cast<track_t>(track.number));
  if (pregap == CDIO_INVALID_LSN || pregap >= track.start) return 0;
  return track.start - pregap;
}

}  // namespace leech
