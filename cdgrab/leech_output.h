// Reading back what the grabber left in LeechErr.tmp and LeechOut.tmp.
#pragma once

#include <cstddef>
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

// The file's last two lines (see ReadLastTwoLines). After a query a file
// without error text is deleted; after a grab the file always stays.
LeechErrors ReadLeechErr(const std::string& startDir, LeechRequestKind kind);

// "LeechErr: " and the two lines: the second-to-last first after a query,
// the last first after a grab.
std::string LeechErrMessage(const LastTwoLines& lines, LeechRequestKind kind);

// A disc lists at most 99 tracks; these bounds only keep a runaway file
// from filling memory: 100,000 rows of 255 characters still fit.
inline constexpr std::size_t kListingReadLimit = std::size_t{32} << 20;
inline constexpr std::size_t kListingRowLimit = 200'000;

// A grab's standard output ends in its checksum lines; a scratched
// disc's library messages before them can run long, and only the end is read.
inline constexpr std::size_t kGrabOutputReadLimit = std::size_t{1} << 20;

// Fills the listing from the second line on, with one change notification,
// and deletes the file. Reads at most kListingReadLimit bytes into at most
// kListingRowLimit rows. False when the file could not be read or is not a
// regular file.
bool ReadLeechOut(const std::string& startDir, TrackListing& listing);

// "Cannot read FILE!": an output file gone missing after the session.
std::string UnreadableOutputMessage(const std::string& path);

}  // namespace tonvik
