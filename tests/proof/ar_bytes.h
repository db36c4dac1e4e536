// AccurateRip answers made in the tests, byte by byte as the database
// writes them, and whipper's recorded answers (the whipper package's test
// data, which the tests require).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "proof/accuraterip_answer.h"
#include "tests/temp_dir.h"

namespace tonvik::test {

inline const std::string kWhipperTests = "/usr/lib/python3/dist-packages/whipper/test/";
// Whipper's answer for a two-track disc: two blocks.
inline const std::string kWhipperTwoTracks = kWhipperTests + "dBAR-002-0000f21c-00027ef8-05021002.bin";
inline const std::string kWhipperElevenTracks = kWhipperTests + "dBAR-011-0010e284-009228a3-9809ff0b.bin";
inline const std::string kWhipperTwentyTracks = kWhipperTests + "dBAR-020-002e5023-029d8e49-040eaa14.bin";

inline void PutLittleEndian(std::string& bytes, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xff);
}

// One block of the answer.
inline std::string ArBlockBytes(const ArBlock& block) {
  std::string bytes(1, static_cast<char>(block.trackCount));
  PutLittleEndian(bytes, block.id1);
  PutLittleEndian(bytes, block.id2);
  PutLittleEndian(bytes, block.freedb);
  for (const ArTrackEntry& track : block.tracks) {
    bytes += static_cast<char>(track.confidence);
    PutLittleEndian(bytes, track.crc);
    PutLittleEndian(bytes, track.frame450);
  }
  return bytes;
}

inline std::string ArAnswerBytes(const std::vector<ArBlock>& blocks) {
  std::string bytes;
  for (const ArBlock& block : blocks) bytes += ArBlockBytes(block);
  return bytes;
}

// A block of whipper's two-track disc.
inline ArBlock TwoTrackBlock(std::vector<ArTrackEntry> tracks) {
  return {static_cast<int>(tracks.size()), 0x0000f21c, 0x00027ef8, 0x05021002, std::move(tracks)};
}

}  // namespace tonvik::test
