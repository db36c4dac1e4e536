// Putting together what the sources say of a disc, asked in order of trust
// (the cache, MusicBrainz, GnuDB, CD-Text): each later source only fills
// what the earlier ones left empty. Pure; the lookup worker calls it.
#pragma once

#include "metadata/disc_metadata.h"

namespace tonvik {

// Fills each empty field of `into` (album, IDs, each track's fields) from
// `from`, and adds the tracks `into` lacks. The disc's number and count go
// together: `from`'s number is taken when `into` has none (with its count
// when `into` has none either), and its count alone only when it does not
// contradict `into`'s number (a count below it is another release's).
void FillEmpty(DiscMetadata& into, const DiscMetadata& from);

}  // namespace tonvik
