// The cdio-paranoia side of a grab: identifies the drive on the open CdIo_t,
// applies the grab options to the drive and to paranoia, and hands out the
// track one verified sector at a time. What paranoia reports through its
// callback is counted here; sectors it had to give up on are kept as
// stretches for the caller to abort on or to report.
#pragma once

#include "tools/leech/handles.h"
#include "tools/leech/options.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace leech {

struct SectorStretch {
  long first = 0, last = 0;  // disc sectors, inclusive
};

struct ReadStatistics {
  long readErrors = 0;
  long fixups = 0;  // edges, atoms, dropped and duplicated samples corrected
  long skips = 0;
};

class ParanoiaReader {
 public:
  static std::unique_ptr<ParanoiaReader> open(CdIo_t* cdio, bool isImage, int track,
                                              const GrabOptions& options, std::string& error);
  ~ParanoiaReader();

  long firstSector() const { return first_; }
  long lastSector() const { return last_; }

  // The next sector of the track (588 stereo frames), verified where paranoia
  // could; nothing, with error set, when the drive stopped answering.
  const int16_t* readNext(std::string& error);
  // Stretches paranoia gave up on since the last call (the caller decides).
  std::vector<SectorStretch> takeUnverified();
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
