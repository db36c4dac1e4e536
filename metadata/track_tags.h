// The tags of one grabbed track as the grabber takes them: the
// `--tag KEY=VALUE` pairs of `leech DRIVE t N PREFIX ... --tag ...`, from
// the disc's names and the grabber's own facts of the disc. Pure; the grab
// loop adds them to each track's command line.
#pragma once

#include <string>
#include <vector>

#include "metadata/disc_metadata.h"

namespace tonvik {

// "--tag", "KEY=VALUE", ... for track `track`, leaving out each field that
// is empty. tracknumber is "N/M" with M the disc's track count (just "N"
// when the table of contents is unknown), discnumber "N/M" when the number
// is known ("N" without a count). Values lose their control characters
// (argv cannot carry a NUL, and a newline in a tag helps no player) and
// bytes that are no UTF-8 become U+FFFD. The recording's artist ID is the
// track's own, or the album artist's when the track is credited to the
// album artist.
std::vector<std::string> LeechTagArguments(const DiscMetadata& disc, const DiscFacts& facts, int track);

}  // namespace tonvik
