// The shapes of the two disc IDs the grabber computes, checked wherever an
// ID from outside names a file or goes into a request.
#pragma once

#include <string_view>

namespace tonvik {

// A MusicBrainz disc ID: 28 characters of base64 in MusicBrainz's
// alphabet (A-Z a-z 0-9 "." "_" "-"). Nothing else, so no such ID can
// hold a "/" or be "..".
bool IsMusicBrainzDiscId(std::string_view id);

// A freedb/CDDB disc ID: eight hex digits.
bool IsFreedbDiscId(std::string_view id);

}  // namespace tonvik
