// `leech DRIVE offsets N`: track N's AccurateRip frame 450 sum at every read
// offset from -2940 to +2940 samples, one "%+d %08x" line each, from one
// read of the 11 sectors around frame 450. What finding a drive's offset
// compares with the database's frame 450 sums.
#pragma once

#include "tools/leech/disc_source.h"
#include "tools/leech/disc_toc.h"

#include <cstdio>
#include <string>

namespace leech {

// False, with error set and nothing printed, for a track that is not audio,
// is too short to have frame 450 at every shift, or cannot be read.
bool printOffsetSums(const DiscSource& source, const DiscToc& toc, int track, std::FILE* out,
                     std::string& error);

}  // namespace leech
