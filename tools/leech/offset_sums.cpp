#include "tools/leech/offset_sums.h"

#include "outside/leech_interface.h"
#include "tools/leech/options.h"
#include "tools/leech/paranoia_reader.h"
#include "tools/leech/shifted_audio.h"
#include "tools/leech/track_sums.h"

#include <algorithm>
#include <vector>

namespace leech {
namespace {

constexpr long kReachSectors = tonvik::kLeechOffsetsReach / kSamplesPerSector;
static_assert(kReachSectors * kSamplesPerSector == tonvik::kLeechOffsetsReach);
// Frame 450 and the sectors on either side that its shifts reach into.
constexpr long kFirstSector = kFrame450 - kReachSectors;
constexpr long kSectors = 2 * kReachSectors + 1;

}  // namespace

bool printOffsetSums(const DiscSource& source, const DiscToc& toc, int track, std::FILE* out,
                     std::string& error) {
  const TrackEntry* entry = toc.find(track);
  if (!entry) {
    error = "offsets: the disc has no track " + std::to_string(track);
    return false;
  }
  if (!entry->audio) {
    error = "offsets: track " + std::to_string(track) + " is a data track, not audio";
    return false;
  }
  // The request reads with the grab's default settings, and prints nothing
  // but its lines.
  const GrabOptions options;
  std::unique_ptr<ParanoiaReader> reader =
      ParanoiaReader::open(source.cdio.get(), source.isImage, track, options, nullptr, error);
  if (!reader) {
    error = "offsets: track " + std::to_string(track) + ": " + error;
    return false;
  }
  const long length = reader->lastSector() - reader->firstSector() + 1;
  if (length < kFirstSector + kSectors) {
    error = "offsets: track " + std::to_string(track) + " is " + std::to_string(length) +
            " sectors long; its frame 450 at every offset needs at least " +
            std::to_string(kFirstSector + kSectors);
    return false;
  }

  std::vector<std::int16_t> samples;
  samples.reserve(static_cast<size_t>(kSectors * kSamplesPerSector * 2));
  ShiftedAudio audio(*reader, reader->firstSector() + kFirstSector, kSectors, 0);
  for (long i = 0; i < kSectors; ++i) {
    const std::int16_t* sector = audio.next(error);
    if (!sector) {
      error = "offsets: track " + std::to_string(track) + ": " + error;
      return false;
    }
    samples.insert(samples.end(), sector, sector + kSamplesPerSector * 2);
  }
  // Shift s puts frame 450 at tonvik::kLeechOffsetsReach + s samples into
  // what was read.
  for (long shift = -tonvik::kLeechOffsetsReach; shift <= tonvik::kLeechOffsetsReach; ++shift) {
    const std::int16_t* frame = samples.data() + 2 * (tonvik::kLeechOffsetsReach + shift);
    std::fprintf(out, "%+ld %08x\n", shift, frame450Sum(frame));
  }
  return true;
}

}  // namespace leech
