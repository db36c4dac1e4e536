// The "Name files by" setting: a pattern such as
// "%artist% - %album%/%track% %title%" turned into the path of a track's
// MP3 below the output directory. The names come from outside (services,
// CD-Text, the user's edits), so every piece is made safe to be a path
// component on its own. Pure; the CD window calls it per grabbed track.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "metadata/disc_metadata.h"

namespace tonvik {

// Fields: %artist% (the track's, else the album artist), %albumartist%,
// %album%, %track% (two digits), %title%, %year%, %genre%, %disc% (its
// number, empty when unknown). Any other %name% stays as it is written, so
// a mistyped field shows in the file name the user sees rather than
// vanishing; UnknownNameFields lets the settings dialog warn of it. Text
// is only ever text: "$(...)" and backquotes are kept, nothing reaches a
// shell.
//
// Each "/" in the pattern starts a directory. Each field loses its "/"
// (made "_") and, like the pattern's own text, its control characters;
// bytes that are no UTF-8 become U+FFFD. Each component is then trimmed of
// spaces, its leading "." or "-" made "_" (no hidden files, no component
// "." or "..", nothing a program reads as an option), "Unknown" when
// empty, and cut to 255 bytes on a character boundary. The file's name
// has every "." made "_": the encoder names the MP3 after its input up to
// the first dot, and "_" is plain ASCII that every file system and every
// shell takes as it is ("·" would look nicer but is not ASCII).
//
// The result is a relative path ending in ".mp3". An empty pattern gives
// the old naming: `baseName` with the track number ("_01".."_09", then
// "_10"...), which the CD window has already checked.
std::string TrackFilePath(std::string_view pattern, const DiscMetadata& disc, int track, const std::string& baseName);

// The %name% of the pattern that are no field, each once, in order.
std::vector<std::string> UnknownNameFields(std::string_view pattern);

}  // namespace tonvik
