// `leech DRIVE t N PREFIX [options]`: grabs one audio track through
// cdio-paranoia into PREFIX_0N.wav / PREFIX_N.wav (or .raw). Progress goes
// to standard output; the returned text, when not empty, is the failure for
// standard error.
#pragma once

#include "tools/leech/disc_source.h"
#include "tools/leech/disc_toc.h"
#include "tools/leech/options.h"

#include <string>
#include <vector>

namespace leech {

struct GrabResult {
  enum class Outcome { Grabbed, GrabbedWithFlaws, Failed };
  Outcome outcome = Outcome::Failed;
  std::vector<std::string> errorLines;  // for standard error
};

// prefix must already be absolute: opening an image may have changed the
// current directory.
GrabResult grabTrack(const DiscSource& source, const DiscToc& toc, int track,
                     const std::string& prefix, const GrabOptions& options);

}  // namespace leech
