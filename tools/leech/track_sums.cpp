// Every sum is taken over the range of this call's samples that it counts,
// so the loops carry no test per sample: the grab stays as fast as before.
#include "tools/leech/track_sums.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>

namespace leech {
namespace {

constexpr long kCtdbSkippedSectors = 10;

std::uint32_t sampleAt(const std::int16_t* samples, long index) {
  const auto left = static_cast<std::uint16_t>(samples[2 * index]);
  const auto right = static_cast<std::uint16_t>(samples[2 * index + 1]);
  return static_cast<std::uint32_t>(left) | (static_cast<std::uint32_t>(right) << 16);
}

// zlib takes lengths as uInt; a sector's bytes are far below its limit.
std::uint32_t crcOver(std::uint32_t crc, const std::int16_t* samples, long from, long to) {
  if (to <= from) return crc;
  return static_cast<std::uint32_t>(
      crc32(crc, reinterpret_cast<const Bytef*>(samples + 2 * from), static_cast<uInt>((to - from) * 4)));
}

}  // namespace

SampleRange ctdbRange(long audioBeginSector, long audioEndSector) {
  const long sectors = audioEndSector - audioBeginSector;
  const long begin = audioBeginSector + kCtdbSkippedSectors;
  const long end = audioEndSector - kCtdbSkippedSectors - sectors % 10;
  if (end <= begin) return {};
  return {static_cast<long long>(begin) * kSamplesPerSector,
          static_cast<long long>(end) * kSamplesPerSector};
}

TrackSums::TrackSums(const TrackSumsLayout& layout) : layout_(layout) {
  arFrom_ = layout.firstAudio ? kArSkippedAtStart + 1 : 1;
  arTo_ = layout.lastAudio ? layout.samples - kArSkippedAtEnd : layout.samples;
  layout_.ctdbBegin = std::clamp(layout.ctdbBegin, 0L, layout.samples);
  layout_.ctdbEnd = std::clamp(layout.ctdbEnd, layout_.ctdbBegin, layout.samples);
}

void TrackSums::add(const std::int16_t* samples, long count) {
  const long start = position_;
  const long end = start + count;

  // Multiplier i = position + 1, counted from arFrom_ to arTo_.
  const long arBegin = std::max(start, arFrom_ - 1);
  const long arEnd = std::min(end, arTo_);
  std::uint32_t low = 0, high = 0;
  for (long k = arBegin; k < arEnd; ++k) {
    const std::uint64_t product =
        static_cast<std::uint64_t>(sampleAt(samples, k - start)) * static_cast<std::uint64_t>(k + 1);
    low += static_cast<std::uint32_t>(product);
    high += static_cast<std::uint32_t>(product >> 32);
  }
  arV1_ += low;
  arV2_ += low + high;

  const long frameBegin = std::max(start, kFrame450 * kSamplesPerSector);
  const long frameEnd = std::min(end, (kFrame450 + 1) * kSamplesPerSector);
  for (long k = frameBegin; k < frameEnd; ++k)
    frame450_ += sampleAt(samples, k - start) *
                 static_cast<std::uint32_t>(k - kFrame450 * kSamplesPerSector + 1);

  const long pieceBegin = std::clamp(layout_.ctdbBegin, start, end);
  const long pieceEnd = std::clamp(layout_.ctdbEnd, start, end);
  crcBefore_ = crcOver(crcBefore_, samples, 0, pieceBegin - start);
  crcPiece_ = crcOver(crcPiece_, samples, pieceBegin - start, pieceEnd - start);
  crcAfter_ = crcOver(crcAfter_, samples, pieceEnd - start, count);
  position_ = end;
}

TrackChecksums TrackSums::result() const {
  TrackChecksums sums;
  sums.arV1 = arV1_;
  sums.arV2 = arV2_;
  const long pieceSamples = layout_.ctdbEnd - layout_.ctdbBegin;
  const long afterSamples = layout_.samples - layout_.ctdbEnd;
  sums.ctdbCrc = crcPiece_;
  sums.ctdbBytes = static_cast<std::uint64_t>(pieceSamples) * 4;
  const uLong joined = crc32_combine(crcBefore_, crcPiece_, static_cast<z_off_t>(pieceSamples) * 4);
  sums.crc32 = static_cast<std::uint32_t>(
      crc32_combine(joined, crcAfter_, static_cast<z_off_t>(afterSamples) * 4));
  if (layout_.samples >= (kFrame450 + 1) * kSamplesPerSector) sums.frame450 = frame450_;
  return sums;
}

std::string checksumsText(const TrackChecksums& sums) {
  char frame[16] = "-";
  if (sums.frame450) std::snprintf(frame, sizeof frame, "%08x", *sums.frame450);
  char text[160];
  std::snprintf(text, sizeof text, "arv1 %08x arv2 %08x crc32 %08x ctdb %08x/%llu frame450 %s",
                sums.arV1, sums.arV2, sums.crc32, sums.ctdbCrc,
                static_cast<unsigned long long>(sums.ctdbBytes), frame);
  return text;
}

std::uint32_t frame450Sum(const std::int16_t* samples) {
  std::uint32_t sum = 0;
  for (long j = 0; j < kSamplesPerSector; ++j)
    sum += sampleAt(samples, j) * static_cast<std::uint32_t>(j + 1);
  return sum;
}

}  // namespace leech
