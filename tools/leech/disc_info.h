// `leech DRIVE D`: the disc's description (tracks, times, MCN and ISRCs,
// CD-Text of the disc and of each track, freedb and MusicBrainz disc IDs).
// Free text after a title line.
#pragma once

#include "tools/leech/disc_source.h"
#include "tools/leech/disc_toc.h"

#include <cstdio>

namespace leech {

void printDiscInfo(const DiscSource& source, const DiscToc& toc, std::FILE* out);

}  // namespace leech
