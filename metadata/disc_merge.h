// Putting together what the sources say of a disc, asked in order of trust
// (the cache, MusicBrainz, GnuDB, CD-Text): each later source only fills
// what the earlier ones left empty. Pure; the lookup worker calls it.
#pragma once

#include "metadata/disc_metadata.h"

namespace tonvik {

// Fills each empty field of `into` (album, IDs, each track's fields) from
// `from`, and adds the tracks `into` lacks. The disc's number and count go
// together: both are taken when `into` has no number, and the count alone
// only when it does not contradict `into`'s number (a count below it would
// belong to another release).
void FillEmpty(DiscMetadata& into, const DiscMetadata& from);

}  // namespace tonvik
