// The grabber's answer to `leech DRIVE ids`: the disc's two IDs, its table
// of contents and its CD-Text, read from the JSON leech prints. Pure; the
// CD window's scan hands it the grabber's redirected output.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "metadata/disc_metadata.h"

namespace tonvik {

struct DiscFactsReading {
  std::optional<DiscFacts> facts;
  // Why there are none, one line for the log ("" when read).
  std::string error;
};

// Anything but the whole answer, well formed, is refused: text that is no
// JSON or no UTF-8, a field that is missing or of the wrong type, IDs not
// of their shape, a table of contents that cannot be a disc's (track
// numbers outside 1..99, offsets not rising, a lead-out before the last
// track, lists not one entry per track), CD-Text of a track not on it.
// Fields a newer grabber adds (the AccurateRip IDs and path, CTDB's table
// of contents, MCN, ISRCs, pregaps, the drive) may be missing, leaving
// them empty, and are refused like the rest when given out of shape: the
// path not the one of its IDs, lists not one entry per track.
DiscFactsReading ReadDiscFacts(std::string_view json);

// The path of the disc's entry in AccurateRip's database: id1's last three
// hex digits, last first, then "dBAR-TTT-id1-id2-freedb.bin".
std::string AccurateRipPath(const DiscFacts::AccurateRipIds& ids);

}  // namespace tonvik
