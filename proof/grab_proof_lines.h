// The grabber's word on each track it grabbed: paranoia's counts and the
// track's checksums (AccurateRip v1 and v2, CRC32, its piece of the CTDB
// CRC, the frame 450 sum), from the two lines leech prints after a track;
// and the frame 450 sums at every shift that `leech DRIVE offsets N`
// prints for finding a drive's read offset. Pure; the grab loop and the
// offset search hand them the grabber's output.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string_view>

namespace tonvik {

struct ParanoiaCounts {
  long reads = 0, verifies = 0, jitter = 0, fixups = 0, skips = 0;
  bool operator==(const ParanoiaCounts&) const = default;
};

struct TrackChecksums {
  std::uint32_t arV1 = 0, arV2 = 0, crc32 = 0;
  std::uint32_t ctdbCrc = 0;
  std::uint64_t ctdbBytes = 0;
  std::optional<std::uint32_t> frame450;  // nothing: the track is shorter than 451 sectors
  bool operator==(const TrackChecksums&) const = default;
};

struct TrackProofLines {
  int track = 0;
  ParanoiaCounts paranoia;
  TrackChecksums sums;
};

// The last pair of lines for `track` in leech's grab output:
//   track 3: paranoia: reads 5880 verifies 5880 jitter 0 fixups 0 skips 0
//   track 3: checksums: arv1 1a2b3c4d arv2 5e6f7a8b crc32 0123abcd ctdb 89abcdef/3528000 frame450 deadbeef
// Nothing when either is missing or the last of its kind is malformed:
// a checksum the grabber did not print in full proves nothing.
std::optional<TrackProofLines> ReadTrackProofLines(std::string_view output, int track);

// The shifts `leech DRIVE offsets N` tries, in samples either way.
inline constexpr int kOffsetSearchReach = 2940;

// Its output, one "%+d %08x" line per shift from -2940 to +2940: shift ->
// frame 450 sum. Nothing when a line is malformed, a shift is repeated or
// out of reach, or one is missing (a grabber stopped part way).
std::optional<std::map<int, std::uint32_t>> ReadOffsetSums(std::string_view output);

}  // namespace tonvik
