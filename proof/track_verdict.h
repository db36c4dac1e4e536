// What AccurateRip and CTDB say of a disc's tracks: before the grab, how
// many submissions each track has; after it, whether the grabbed track's
// checksums are among them, and for the whole disc whether CTDB knows its
// CRC. Pure; the CD window and the rip log show the texts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "proof/accuraterip_answer.h"
#include "proof/ctdb_answer.h"
#include "proof/grab_proof_lines.h"

namespace tonvik {

enum class ArState { Unknown, NotInDatabase, InDatabase, Accurate, NotAccurate };

struct ArVerdict {
  ArState state = ArState::Unknown;
  // Accurate: the matching submissions; InDatabase: all of the track's.
  int confidence = 0;
  bool v2 = false;  // Accurate: matched by the v2 checksum
  bool operator==(const ArVerdict&) const = default;
};

// Before the grab: the track's submissions over all blocks (none:
// NotInDatabase). `trackIndex` counts from 0 among the audio tracks; one
// the blocks do not have is Unknown.
ArVerdict ListedVerdict(const std::vector<ArBlock>& blocks, int trackIndex);

// After it: the v2 checksum, then v1, matched against every block, the
// confidence summed over the blocks that match. A submission of confidence
// 0 is none. No match: NotAccurate when the track has submissions,
// NotInDatabase when it has none.
ArVerdict GrabbedVerdict(const std::vector<ArBlock>& blocks, int trackIndex, const TrackChecksums& sums);

// "in database (N submissions)", "not in database", "accurate (confidence
// N)", "not accurate"; "" for Unknown.
std::string VerdictText(const ArVerdict& verdict);

struct CtdbVerdict {
  enum class State { Unknown, NotInDatabase, Accurate, NotAccurate } state = State::Unknown;
  int confidence = 0;          // Accurate: the matching entries' confidence
  std::uint32_t discCrc = 0;   // of the grabbed tracks, when they are all there
  bool operator==(const CtdbVerdict&) const = default;
};

// The whole disc's CTDB CRC: the tracks' pieces joined in order with zlib's
// crc32_combine.
std::uint32_t CtdbDiscCrc(const std::vector<TrackChecksums>& tracksInOrder);

// `tracksInOrder` holds every audio track's sums, first to last; with none
// (or an answer that was not read) the verdict is Unknown.
CtdbVerdict JudgeCtdb(const CtdbAnswerReading& answer, const std::vector<TrackChecksums>& tracksInOrder);

// "CTDB: accurate (confidence N)", "CTDB: not accurate", "CTDB: not in
// database"; "" for Unknown.
std::string CtdbText(const CtdbVerdict& verdict);

// One track against the entries' CRCs of each track (CTDB's "trackcrcs"),
// which are the pieces of the disc's CRC: the first track's less its first
// ten sectors, the last's less the disc CRC's end, the others whole. The
// confidence is summed over the entries that match; Unknown when no entry
// gives the track's CRC.
CtdbVerdict JudgeCtdbTrack(const CtdbAnswerReading& answer, int trackIndex, const TrackChecksums& sums);
// The same words for a track, without the "CTDB: ".
std::string CtdbTrackText(const CtdbVerdict& verdict);

}  // namespace tonvik
