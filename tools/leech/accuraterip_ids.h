// The keys the two verification databases file a disc under: AccurateRip's
// disc IDs and the path of its dBAR file, and CTDB's lookup table of
// contents. Used by the ids request and the disc description.
#pragma once

#include "tools/leech/disc_toc.h"

#include <string>

namespace leech {

struct AccurateRipIds {
  std::string id1, id2, freedb;  // 8 lower-case hex digits each
  int tracks = 0;                // audio tracks
  std::string path;              // "4/8/2/dBAR-011-0010e284-009228a3-9809ff0b.bin"
};

// freedb is the disc's freedb ID (computeDiscIds), the path's last part.
AccurateRipIds accurateRipIds(const DiscToc& toc, const std::string& freedb);

// Each track's start sector, a data track's with "-" before it, then the
// lead-out, ":" between: "0:25655:49807:...:233017".
std::string ctdbToc(const DiscToc& toc);

}  // namespace leech
