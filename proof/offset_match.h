// Which read offset makes the disc in the drive match AccurateRip: each
// tried track's frame 450 sums at every shift (`leech DRIVE offsets N`)
// against the frame 450 sums the database holds for that track. Pure; the
// offset search calls it on its worker thread.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "proof/accuraterip_answer.h"
#include "settings/drive_offset_tools.h"

namespace tonvik {

struct TrackOffsetSums {
  int trackIndex = 0;                  // among the disc's audio tracks, from 0
  std::map<int, std::uint32_t> sums;   // shift -> frame 450 sum
};

// The offsets drives most often have, the most common first: a tie between
// shifts goes to 0, then to the earliest of these, then to the smallest.
inline constexpr int kCommonDriveOffsets[] = {6,   48,  102, 667, 30,  12,   97,   98,
                                              103, 594, 685, 704, 738, -472, -582, 1858};

// The shifts at which a track's sum equals a submission's frame 450 sum
// for that track, in any block; a submission of confidence 0, or with a
// frame 450 sum of 0 (none recorded, or silence, which fits any shift in
// it), proves nothing. The winner is the shift matched by the most
// tracks, then the one of the highest confidence summed over its matches.
// Nothing matched: no offset.
OffsetSearchResult MatchOffset(const std::vector<TrackOffsetSums>& tracks, const std::vector<ArBlock>& blocks);

}  // namespace tonvik
