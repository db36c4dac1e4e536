#include "tools/leech/shifted_audio.h"

#include "tools/leech/track_sums.h"

#include <algorithm>

namespace leech {
namespace {

constexpr long kValuesPerSector = 2 * kSamplesPerSector;

long floorDiv(long long value, long divisor) {
  long long quotient = value / divisor;
  if (value % divisor != 0 && value < 0) --quotient;
  return static_cast<long>(quotient);
}

}  // namespace

ShiftedAudio::ShiftedAudio(ParanoiaReader& reader, long firstSector, long sectors, long shift)
    : reader_(reader),
      audio_(reader.audioSectors()),
      current_(kValuesPerSector),
      output_(kValuesPerSector),
      silence_(kValuesPerSector, 0) {
  const long long begin = static_cast<long long>(firstSector) * kSamplesPerSector + shift;
  firstDisc_ = floorDiv(begin, kSamplesPerSector);
  phase_ = static_cast<long>(begin - static_cast<long long>(firstDisc_) * kSamplesPerSector);
  lastDisc_ = firstDisc_ + sectors - 1 + (phase_ != 0 ? 1 : 0);
}

bool ShiftedAudio::readable(long sector) const {
  for (const SectorStretch& stretch : audio_)
    if (sector >= stretch.first && sector <= stretch.last) return true;
  return false;
}

const std::int16_t* ShiftedAudio::discSector(long sector, std::string& error) {
  if (!readable(sector)) return silence_.data();
  // Paranoia reads on from where it was; anything else (the run's start,
  // audio again after silence) is a seek.
  if (sector != lastRead_ + 1 && !reader_.seek(sector, error)) return nullptr;
  const std::int16_t* samples = reader_.readNext(error);
  if (samples) lastRead_ = sector;
  return samples;
}

const std::int16_t* ShiftedAudio::next(std::string& error) {
  const long sector = firstDisc_ + nextOutput_;
  if (phase_ == 0) {
    const std::int16_t* samples = discSector(sector, error);
    if (samples) ++nextOutput_;
    return samples;
  }
  if (!haveCurrent_) {
    const std::int16_t* first = discSector(sector, error);
    if (!first) return nullptr;
    std::copy_n(first, kValuesPerSector, current_.begin());
    haveCurrent_ = true;
  }
  const std::int16_t* following = discSector(sector + 1, error);
  if (!following) return nullptr;
  const long tail = 2 * (kSamplesPerSector - phase_);
  std::copy_n(current_.begin() + 2 * phase_, tail, output_.begin());
  std::copy_n(following, kValuesPerSector - tail, output_.begin() + tail);
  std::copy_n(following, kValuesPerSector, current_.begin());
  ++nextOutput_;
  return output_.data();
}

}  // namespace leech
