// What leech says of each grabbed track at the end of its grab: paranoia's
// counts and the track's checksums.
#pragma once

#include <cstdint>
#include <optional>

namespace tonvik {

struct ParanoiaCounts { long reads = 0, verifies = 0, jitter = 0, fixups = 0, skips = 0; };
struct TrackChecksums {
  std::uint32_t arV1 = 0, arV2 = 0, crc32 = 0;
  std::uint32_t ctdbCrc = 0; std::uint64_t ctdbBytes = 0;
  std::optional<std::uint32_t> frame450;
  bool operator==(const TrackChecksums&) const = default;
};
struct TrackProofLines { int track = 0; ParanoiaCounts paranoia; TrackChecksums sums; };

}  // namespace tonvik
