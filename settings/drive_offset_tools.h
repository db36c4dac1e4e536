// What the settings dialog's "Drive read offset" group asks of the world
// outside it: the drive's name as the grabber reports it, and the offset
// found from the disc in it. Both run the grabber and the second asks
// AccurateRip, work of the floors above, so the window that owns the
// dialog gives them. Each is called on the UI thread, returns at once, and
// answers later on the UI thread, once.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace tonvik {

struct DriveIdentity {
  std::string vendor;  // trimmed, "" when the drive does not say
  std::string model;
  bool image = false;  // a disc image read as a drive: its offset is 0
  std::string error;   // one line when the grabber could not tell; then the rest is empty
};

struct OffsetSearchResult {
  std::optional<int> offset;  // nothing: none found
  int tracksMatched = 0, tracksTried = 0;
  std::string line;  // one line for the status, found or not
};

struct DriveOffsetTools {
  std::function<void(const std::string& drive, std::function<void(DriveIdentity)>)> identify;
  std::function<void(const std::string& drive, std::function<void(OffsetSearchResult)>)> find;
};

// "PLEXTOR DVDR PX-716A", or "a disc image: offset 0".
std::string DriveIdentityText(const DriveIdentity& identity);

}  // namespace tonvik
