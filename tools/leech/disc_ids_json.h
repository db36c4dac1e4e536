// `leech DRIVE ids`: what Tonvik's disc lookup needs of the disc, as one
// line of JSON: the freedb and MusicBrainz disc IDs, the table of contents
// in MSF frames (sector + 150, as MusicBrainz's toc= and CDDB take it) and
// the CD-Text, well-formed UTF-8.
#pragma once

#include "tools/leech/disc_source.h"
#include "tools/leech/disc_toc.h"

#include <cstdio>
#include <string>

namespace leech {

// False, with error set and nothing printed, when libdiscid refuses the TOC.
bool printDiscIdsJson(const DiscSource& source, const DiscToc& toc, std::FILE* out,
                      std::string& error);

}  // namespace leech
