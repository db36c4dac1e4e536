// AccurateRip's answer for a disc (the dBAR-....bin file of its entry):
// blocks of submissions, each for one pressing or drive family, with a
// confidence, the v1 or v2 checksum and the frame 450 sum of every track.
// Pure; the proof lookup hands it the body it fetched or cached.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tonvik {

struct ArTrackEntry {
  int confidence = 0;
  std::uint32_t crc = 0, frame450 = 0;
  bool operator==(const ArTrackEntry&) const = default;
};

struct ArBlock {
  int trackCount = 0;
  std::uint32_t id1 = 0, id2 = 0, freedb = 0;
  std::vector<ArTrackEntry> tracks;
  bool operator==(const ArBlock&) const = default;
};

struct ArAnswerReading {
  std::vector<ArBlock> blocks;
  std::string error;  // "" when read; one line otherwise
};

// Far more than any entry holds (a block of 99 tracks is 904 bytes).
inline constexpr std::size_t kMaxArAnswerBytes = std::size_t{1} << 20;

// Every block: 1 byte of track count, id1, id2 and the freedb ID as
// little-endian 32-bit words, then per track 1 byte of confidence, the
// checksum and the frame 450 sum. A body cut inside a block, empty, with a
// block of no tracks or over kMaxArAnswerBytes is refused with one line.
// Blocks whose track count is not `audioTracks` are dropped; none left is
// an error ("not this disc's entry").
ArAnswerReading ReadAccurateRipAnswer(std::string_view body, int audioTracks);

}  // namespace tonvik
