// "Find offset": the read offset at which the disc in the drive matches
// AccurateRip. The grabber gives the disc's IDs, AccurateRip (or the
// cache) its entry, and the grabber again, for up to three tracks, the
// frame 450 sum at every shift; offset_match picks the shift. Worker
// thread; every step watches `stopped`.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <string>

#include "metadata/disc_metadata.h"
#include "proof/proof_lookup.h"
#include "settings/drive_offset_tools.h"

namespace tonvik {

struct OffsetFinderSettings {
  std::string leechProgram;
  std::string drive;
  ProofLookupSettings proof;
  // Each run of the grabber: a drive spinning up takes a while.
  std::chrono::milliseconds grabberTimeout{std::chrono::seconds(60)};
};

// The tracks read at every shift: a few agreeing are proof enough, and
// each costs a read of its first seconds.
inline constexpr int kOffsetSearchTracks = 3;
// Frame 450 and a shift of up to 2,940 samples (5 sectors) after it.
inline constexpr long kOffsetSearchShortestTrack = 456;

// The disc's AccurateRip entry; FetchAccurateRip with a client of its own
// in the program, a recorded answer in a test.
using AccurateRipFetcher = std::function<ArFetch(const DiscFacts& facts, const std::atomic<bool>& stopped)>;

OffsetSearchResult FindDriveOffset(const OffsetFinderSettings& settings, const AccurateRipFetcher& fetch,
                                   const std::atomic<bool>& stopped);

}  // namespace tonvik
