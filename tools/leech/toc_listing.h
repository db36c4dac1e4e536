// `leech DRIVE toc`: the table of contents in the exact shape Tonvik reads:
// a title line, six header lines that never repeat one another, then one
// line per track from the first track on, each unique by its number.
#pragma once

#include "tools/leech/disc_source.h"
#include "tools/leech/disc_toc.h"

#include <cstdio>

namespace leech {

void printTocListing(const DiscSource& source, const DiscToc& toc, std::FILE* out);

}  // namespace leech
