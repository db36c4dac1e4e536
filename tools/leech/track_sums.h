// The checksums of one grabbed track, taken sector by sector as the grab
// writes it, so that nothing is read twice: AccurateRip v1 and v2, the CRC32
// of the track's bytes, the track's piece of the CTDB disc CRC and
// AccurateRip's frame 450 sum (what finding a drive's offset compares).
// Samples are stereo frames read as little-endian 32-bit words, left in the
// low half, as both databases take them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace leech {

constexpr long kSamplesPerSector = 588;
// AccurateRip leaves out five sectors less one sample at the disc's start
// and five sectors at its end, which drives with an offset may not read.
constexpr long kArSkippedAtStart = 5 * kSamplesPerSector - 1;
constexpr long kArSkippedAtEnd = 5 * kSamplesPerSector;
constexpr long kFrame450 = 450;

// Where a track lies among the disc's audio, in samples.
struct TrackSumsLayout {
  long samples = 0;             // the track's length
  bool firstAudio = false;      // the disc's first audio track
  bool lastAudio = false;       // the disc's last audio track
  long ctdbBegin = 0, ctdbEnd = 0;  // the CTDB range's part of this track, from its start
};

// The CTDB range of a disc whose audio runs over [begin, end) in sectors:
// its first 10 sectors and its last 10 + (length mod 10) are left out, as
// CUETools leaves them. In samples; empty when nothing is left.
struct SampleRange {
  long long begin = 0, end = 0;
};
SampleRange ctdbRange(long audioBeginSector, long audioEndSector);

struct TrackChecksums {
  std::uint32_t arV1 = 0, arV2 = 0, crc32 = 0, ctdbCrc = 0;
  std::uint64_t ctdbBytes = 0;
  std::optional<std::uint32_t> frame450;
};

class TrackSums {
 public:
  explicit TrackSums(const TrackSumsLayout& layout);
  // The next `count` samples of the track, interleaved 16-bit stereo.
  void add(const std::int16_t* samples, long count);
  // Once every sample of the track was added.
  TrackChecksums result() const;

 private:
  TrackSumsLayout layout_;
  long position_ = 0;         // samples added so far
  long arFrom_ = 1, arTo_ = 0;  // the 1-based multipliers AccurateRip counts
  std::uint32_t arV1_ = 0, arV2_ = 0, frame450_ = 0;
  // Three running CRCs, of the bytes before, inside and after the CTDB
  // piece, joined at the end into the whole track's.
  std::uint32_t crcBefore_ = 0, crcPiece_ = 0, crcAfter_ = 0;
};

// "arv1 1a2b3c4d arv2 ... crc32 ... ctdb CRC/BYTES frame450 HEX|-".
std::string checksumsText(const TrackChecksums& sums);

// Frame 450's sum over 588 samples (interleaved) starting at `samples`.
std::uint32_t frame450Sum(const std::int16_t* samples);

}  // namespace leech
