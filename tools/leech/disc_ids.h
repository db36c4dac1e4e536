// The freedb (CDDB) and MusicBrainz disc IDs of a table of contents, through
// libdiscid. Used by the disc description.
#pragma once

#include "tools/leech/disc_toc.h"

#include <string>

namespace leech {

struct DiscIds {
  std::string freedb;       // 8 hex digits
  std::string musicBrainz;  // 28 characters
  std::string error;        // set when libdiscid refused the TOC
};

DiscIds computeDiscIds(const DiscToc& toc);

}  // namespace leech
