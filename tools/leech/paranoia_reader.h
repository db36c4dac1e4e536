// The cdio-paranoia side of a grab: identifies the drive on the open CdIo_t,
// applies the grab options to the drive and to paranoia, and hands out the
// track one verified sector at a time. What paranoia reports through its
// callback is counted here; sectors it had to give up on are kept as
// stretches for the caller to abort on or to report.
#pragma once

#include "tools/leech/handles.h"
#include "tools/leech/options.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace leech {

struct SectorStretch {
  long first = 0, last = 0;  // disc sectors, inclusive
};

// What paranoia's callback reported since the reader was opened.
struct ReadStatistics {
  long reads = 0;       // low-level reads done (PARANOIA_CB_READ)
  long verifies = 0;    // stretches verified against another read
  long jitter = 0;      // reads lined up again: edges and atoms
  long fixups = 0;      // dropped and duplicated samples corrected, repairs
  long skips = 0;       // stretches given up on after the retries
  long readErrors = 0;  // reads the drive failed
};

class ParanoiaReader {
 public:
  // Ready to read track's sectors. The settings line and the spin-up go to
  // progress (nothing printed when it is null).
  static std::unique_ptr<ParanoiaReader> open(CdIo_t* cdio, bool isImage, int track,
                                              const GrabOptions& options, std::FILE* progress,
                                              std::string& error);
  ~ParanoiaReader();

  long firstSector() const { return first_; }
  long lastSector() const { return last_; }
  // The disc's audio tracks as the drive gives their sectors, neighbours
  // joined: what may be read at all.
  std::vector<SectorStretch> audioSectors() const;
  // A track's sectors as the drive gives them; {0, -1} when it gives none.
  SectorStretch trackSectors(int track) const;

  // Goes on at `sector` (inside audioSectors()) for the following reads.
  bool seek(long sector, std::string& error);

  // The next sector of the track (588 stereo frames), verified where paranoia
  // could; nothing, with error set, when the drive stopped answering.
  const int16_t* readNext(std::string& error);
  // Stretches paranoia gave up on since the last call, as far as they lie
  // inside [first, last] (the caller decides).
  std::vector<SectorStretch> takeUnverified(long first, long last);
  const ReadStatistics& statistics() const;
  // The last error line cdio-paranoia logged, for failure messages.
  const std::string& lastLibraryError() const { return lastLibraryError_; }

 private:
  ParanoiaReader() = default;
  void drainLibraryMessages();

  DriveHandle drive_;
  ParanoiaHandle paranoia_;
  long first_ = 0, last_ = 0, next_ = 0;
  int retryLimit_ = 0;
  std::string lastLibraryError_;
};

}  // namespace leech
