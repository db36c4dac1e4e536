// What AccurateRip and CTDB would hold for a generated disc image, worked
// out from the reference audio by tools that are not ours where there are
// such (whipper's accuraterip-checksum for the track checksums, zlib for
// the CRCs), so that a test of the grabber's own sums against them proves
// something; and CTDB's answer made of them (tests/proof/ar_bytes.h makes
// AccurateRip's).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "disc_images.h"

namespace tonvik::test {

struct ReferenceTrackSums {
  std::uint32_t arV1 = 0, arV2 = 0;
  std::uint32_t frame450 = 0;  // 0 when the track is shorter than 451 sectors
};

// Track `track` (1-based, among `tracks` audio tracks) of `samples`, the
// interleaved audio as a grab delivers it; `scratch` is a directory for
// the WAV that accuraterip-checksum reads.
ReferenceTrackSums AccurateRipReference(const std::vector<int16_t>& samples, int track, int tracks,
                                        const std::string& scratch);

struct CtdbReferenceSums {
  std::uint32_t disc = 0;
  std::vector<std::uint32_t> tracks;  // CTDB's "trackcrcs": each track's part of the disc CRC's range
};
// The CTDB CRCs of a disc whose audio tracks, in order, are `tracks`.
CtdbReferenceSums CtdbReference(const std::vector<std::vector<int16_t>>& tracks);

// A CTDB lookup answer with one entry of these CRCs and this confidence.
std::string CtdbAnswer(const CtdbReferenceSums& sums, int confidence, const std::string& toc);

}  // namespace tonvik::test
