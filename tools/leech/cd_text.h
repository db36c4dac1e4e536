// The disc's CD-Text as plain strings: read once for the disc description
// (every field) and for the grab (the WAV's INFO tags).
#pragma once

#include "tools/leech/disc_toc.h"

#include <cdio/cdio.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace leech {

using CdTextFields = std::vector<std::pair<std::string, std::string>>;  // field name, value

struct CdText {
  bool present = false;
  CdTextFields disc;
  std::map<int, CdTextFields> tracks;  // by track number

  std::string discField(const std::string& name) const;
  std::string trackField(int track, const std::string& name) const;
};

CdText readCdText(CdIo_t* cdio, const DiscToc& toc);

}  // namespace leech
