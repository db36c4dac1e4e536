// `leech DRIVE I`: what libcdio knows of the drive (vendor, model, revision,
// capabilities), or for an image the image driver and file. Free text after
// a title line.
#pragma once

#include "tools/leech/disc_source.h"

#include <cstdio>

namespace leech {

void printDriveInfo(const DiscSource& source, std::FILE* out);

}  // namespace leech
