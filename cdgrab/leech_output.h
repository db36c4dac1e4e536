// Reading back what the grabber left in LeechErr.tmp and LeechOut.tmp.
#pragma once

#include <string>

#include "cdgrab/track_listing.h"
#include "outside/report_lines.h"

namespace tonvik {

enum class LeechRequestKind { Query, Grab };

struct LeechErrors {
  bool readable = false;
  LastTwoLines lines;  // LeechPrevLine, LeechLastLine
  bool reported = false;
};

// After a query a file without error text is deleted; after a grab the
// file always stays.
LeechErrors ReadLeechErr(const std::string& startDir, LeechRequestKind kind);

// "LeechErr: " and the two lines: the second-to-last first after a query,
// the last first after a grab.
std::string LeechErrMessage(const LastTwoLines& lines, LeechRequestKind kind);

// Fills the listing from the second line on and deletes the file. False
// when the file could not be read.
bool ReadLeechOut(const std::string& startDir, TrackListing& listing);

// "Cannot read FILE!": an output file gone missing after the session.
std::string UnreadableOutputMessage(const std::string& path);

}  // namespace tonvik
