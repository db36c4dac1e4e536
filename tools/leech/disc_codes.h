// What a disc says of itself beside its table of contents: the catalogue
// number (MCN), each track's ISRC and the pregap before its INDEX 01. Read
// for the disc description and the ids request.
#pragma once

#include "tools/leech/disc_toc.h"

#include <cdio/cdio.h>

#include <string>

namespace leech {

// Empty when the disc has none. Printable: an image's codes are taken as
// written, whatever the bytes (see terminalText).
std::string discMcn(CdIo_t* cdio);
std::string trackIsrc(CdIo_t* cdio, const TrackEntry& track);  // empty for a data track

// Sectors of INDEX 00 before the track's INDEX 01; 0 when it has none.
long trackPregap(CdIo_t* cdio, const TrackEntry& track);

}  // namespace leech
