// `leech DRIVE I`: what libcdio knows of the drive (vendor, model, revision,
// capabilities), or for an image the image driver and file. Free text after
// a title line.
#pragma once

#include "tools/leech/disc_source.h"

#include <cstdio>
#include <string>

namespace leech {

void printDriveInfo(const DiscSource& source, std::FILE* out);

// Vendor and model as the drive description prints them, without the blanks
// a drive pads them with; both empty for an image or when not reported.
// What a drive's read offset is kept under.
struct DriveIdentity {
  std::string vendor, model;
  bool image = false;
};
DriveIdentity driveIdentity(const DiscSource& source);

}  // namespace leech
