#include "proof/accuraterip_answer.h"

#include <utility>

namespace tonvik {
namespace {

constexpr std::size_t kBlockHeadBytes = 13;
constexpr std::size_t kTrackEntryBytes = 9;

std::uint32_t littleEndian32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

}  // namespace

ArAnswerReading ReadAccurateRipAnswer(std::string_view body, int audioTracks) {
  if (body.empty()) return {{}, "the answer is empty"};
  if (body.size() > kMaxArAnswerBytes) return {{}, "the answer is larger than any entry"};
  ArAnswerReading reading;
  int otherCount = 0;
  for (std::size_t at = 0; at < body.size();) {
    if (body.size() - at < kBlockHeadBytes) return {{}, "the answer is cut short"};
    ArBlock block;
    block.trackCount = static_cast<unsigned char>(body[at]);
    if (block.trackCount == 0) return {{}, "the answer is no entry (a block of no tracks)"};
    block.id1 = littleEndian32(body, at + 1);
    block.id2 = littleEndian32(body, at + 5);
    block.freedb = littleEndian32(body, at + 9);
    at += kBlockHeadBytes;
    const std::size_t entries = static_cast<std::size_t>(block.trackCount) * kTrackEntryBytes;
    if (body.size() - at < entries) return {{}, "the answer is cut short"};
    for (int track = 0; track < block.trackCount; ++track, at += kTrackEntryBytes)
      block.tracks.push_back({static_cast<unsigned char>(body[at]), littleEndian32(body, at + 1),
                              littleEndian32(body, at + 5)});
    if (block.trackCount == audioTracks)
      reading.blocks.push_back(std::move(block));
    else
      otherCount = block.trackCount;
  }
  if (reading.blocks.empty())
    return {{}, "the answer is not this disc's entry (it is for " + std::to_string(otherCount) +
                    " tracks, the disc has " + std::to_string(audioTracks) + ")"};
  return reading;
}

}  // namespace tonvik
