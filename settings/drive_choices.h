// The CD drives the settings dialog offers: the optical drives found on
// this machine, together with the drive (or disc image) the settings hold
// now, so a choice made earlier never silently disappears.
#pragma once

#include <string>
#include <vector>

namespace tonvik {

// What the drive box lists: the drives found, and the current value when
// it is not among them (a disc image, a drive unplugged for now); an
// empty current value adds nothing.
std::vector<std::string> DriveChoices(const std::vector<std::string>& found, const std::string& current);

}  // namespace tonvik
