// `leech DRIVE ids`: what Tonvik's disc lookup needs of the disc, as one
// line of JSON: the freedb and MusicBrainz disc IDs, the table of contents
// in MSF frames (sector + 150, as MusicBrainz's toc= and CDDB take it), the
// CD-Text, well-formed UTF-8, and the keys of the verification databases
// (AccurateRip, CTDB) with the MCN, ISRCs, pregaps and the drive.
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
