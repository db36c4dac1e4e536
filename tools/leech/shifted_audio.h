// The disc's audio read a number of samples away from the sectors asked for,
// as a drive's read offset is corrected: output sector i of a run holds the
// disc's samples from (first + i) * 588 + shift on. Each disc sector is read
// once, through paranoia, in rising order; the run may reach into the
// neighbouring tracks. Samples outside the disc's audio (before its first
// audio sector, past its last, or in a data track) are silence: leech never
// asks a drive for them. Used by the grab and by the offset listing.
#pragma once

#include "tools/leech/paranoia_reader.h"

#include <cstdint>
#include <string>
#include <vector>

namespace leech {

class ShiftedAudio {
 public:
  ShiftedAudio(ParanoiaReader& reader, long firstSector, long sectors, long shift);

  // The next output sector (588 stereo frames, valid until the next call);
  // nothing, with error set, when the drive stopped answering.
  const std::int16_t* next(std::string& error);

  // The disc sectors the run reads from, inclusive (some may be silence).
  long firstDiscSector() const { return firstDisc_; }
  long lastDiscSector() const { return lastDisc_; }

 private:
  // Disc sector `sector`, read or silent; sectors come in rising order.
  const std::int16_t* discSector(long sector, std::string& error);
  bool readable(long sector) const;

  ParanoiaReader& reader_;
  std::vector<SectorStretch> audio_;
  long firstDisc_ = 0, lastDisc_ = 0;
  long phase_ = 0;       // samples into each disc sector where an output sector starts
  long nextOutput_ = 0;  // output sectors handed out
  long lastRead_ = -2;   // the disc sector paranoia gave last
  bool haveCurrent_ = false;
  std::vector<std::int16_t> current_, output_, silence_;
};

}  // namespace leech
