/*
 * Reads the two files a finished grabber session leaves under StartDir and turns them into an
 * error report or listing rows. ReadLeechOut adds to the rows already in the listing, so a caller
 * that wants a fresh one clears it first.
 */
#include "cdgrab/leech_output.h"

#include <cstdio>

#include "base/short_string.h"
#include "base/text_file.h"
#include "base/text_lines.h"
#include "outside/leech_interface.h"

namespace tonvik {

LeechErrors ReadLeechErr(const std::string& startDir, LeechRequestKind kind) {
  const std::string path = startDir + kLeechErrFile;
  LeechErrors result;
  const auto lines = ReadLastTwoLines(path);
  // Here reported is false as well, so readable must be checked before a missing report is taken
  // as success.
  if (!lines) return result;
  result.readable = true;
  result.lines = *lines;
  result.reported = LeechReportedError(result.lines);
  if (kind == LeechRequestKind::Query && !result.reported) std::remove(path.c_str());
  return result;
}

std::string LeechErrMessage(const LastTwoLines& lines, LeechRequestKind kind) {
  const bool query = kind == LeechRequestKind::Query;
  return CutShortString("LeechErr: " + (query ? lines.prev : lines.last) + "\n\r" + (query ? lines.last : lines.prev));
}

bool ReadLeechOut(const std::string& startDir, TrackListing& listing) {
  const std::string path = startDir + kLeechOutFile;
  const auto text = ReadFileHead(path, kListingReadLimit);
  if (!text) return false;
  TextLineReader in(*text);
  in.nextLine();  // the grabber's title line is never listed
  // Destroyed on return, so the single redraw comes after the file has been removed.
  const TrackListing::ChangeBatch oneRedraw(listing);
  while (!in.atEnd() && listing.count() < kListingRowLimit) listing.addUnlessListed(CutShortString(in.nextLine()));
  std::remove(path.c_str());
  return true;
}

std::string UnreadableOutputMessage(const std::string& path) {
  return CutShortString("Cannot read " + path + "!");
}

}  // namespace tonvik
