// Fuzzes the readers of what proves a rip: the first byte picks the reader
// (AccurateRip's binary answer, CTDB's XML, the grabber's checksum lines,
// its offset sums), the rest is the body. None may crash or throw, and
// each keeps its word: blocks of the disc's track count only, an error or
// entries but not both, checksums only for the track asked about.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "proof/accuraterip_answer.h"
#include "proof/ctdb_answer.h"
#include "proof/grab_proof_lines.h"
#include "proof/track_verdict.h"

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 4) {
    case 0: {
      // The disc's track count is the first block's, when it can be a disc's.
      const int tracks = size > 1 && data[1] >= 1 && data[1] <= 99 ? data[1] : 2;
      const tonvik::ArAnswerReading reading = tonvik::ReadAccurateRipAnswer(body, tracks);
      check(reading.error.empty() != reading.blocks.empty());
      for (const tonvik::ArBlock& block : reading.blocks) {
        check(block.trackCount == tracks && block.tracks.size() == static_cast<std::size_t>(tracks));
        tonvik::TrackChecksums sums;
        sums.arV1 = block.tracks[0].crc;
        check(tonvik::GrabbedVerdict(reading.blocks, 0, sums).confidence >= 0);
      }
      break;
    }
    case 1: {
      const tonvik::CtdbAnswerReading reading = tonvik::ReadCtdbAnswer(body);
      check(reading.error.empty() || (reading.entries.empty() && !reading.found));
      check(reading.found == !reading.entries.empty());
      for (const tonvik::CtdbEntry& entry : reading.entries)
        check(!entry.id.empty() && entry.id.find('\n') == std::string::npos && entry.confidence >= 0);
      (void)tonvik::JudgeCtdb(reading, {tonvik::TrackChecksums()});
      break;
    }
    case 2:
      for (int track = 1; track <= 3; ++track)
        if (const auto lines = tonvik::ReadTrackProofLines(body, track)) check(lines->track == track);
      break;
    case 3:
      if (const auto sums = tonvik::ReadOffsetSums(body))
        check(sums->size() == 2 * tonvik::kOffsetSearchReach + 1 && sums->begin()->first == -tonvik::kOffsetSearchReach);
      break;
  }
  return 0;
}
