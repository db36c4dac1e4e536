// The ID3v2.4 tag a grabbed WAV carries in its "ID3 " chunk, rendered by
// TagLib with every field of the track's tags in the frames Picard writes
// (UTF-8 text), so that Picard, beets and l3enc read the same tags from the
// WAV as from an MP3. Called by the track file before the grab starts.
#pragma once

#include "tools/leech/track_tags.h"

#include <string>

namespace leech {

// The tag's bytes, header, frames and TagLib's padding; empty when tags is.
std::string renderId3Tag(const TrackTags& tags);

}  // namespace leech
