#include "proof/track_verdict.h"

#include <zlib.h>

namespace tonvik {
namespace {

const ArTrackEntry* entryOf(const ArBlock& block, int trackIndex) {
  if (trackIndex < 0 || static_cast<std::size_t>(trackIndex) >= block.tracks.size()) return nullptr;
  return &block.tracks[static_cast<std::size_t>(trackIndex)];
}

bool hasTrack(const std::vector<ArBlock>& blocks, int trackIndex) {
  for (const ArBlock& block : blocks)
    if (entryOf(block, trackIndex)) return true;
  return blocks.empty() && trackIndex >= 0;
}

// The confidence of the submissions with this checksum, over every block.
int matching(const std::vector<ArBlock>& blocks, int trackIndex, std::uint32_t crc) {
  int confidence = 0;
  for (const ArBlock& block : blocks)
    if (const ArTrackEntry* entry = entryOf(block, trackIndex); entry && entry->confidence > 0 && entry->crc == crc)
      confidence += entry->confidence;
  return confidence;
}

}  // namespace

ArVerdict ListedVerdict(const std::vector<ArBlock>& blocks, int trackIndex) {
  if (!hasTrack(blocks, trackIndex)) return {};
  int submissions = 0;
  for (const ArBlock& block : blocks)
    if (const ArTrackEntry* entry = entryOf(block, trackIndex)) submissions += entry->confidence;
  if (submissions == 0) return {ArState::NotInDatabase, 0, false};
  return {ArState::InDatabase, submissions, false};
}

ArVerdict GrabbedVerdict(const std::vector<ArBlock>& blocks, int trackIndex, const TrackChecksums& sums) {
  const ArVerdict listed = ListedVerdict(blocks, trackIndex);
  if (listed.state != ArState::InDatabase) return listed;
  if (const int v2 = matching(blocks, trackIndex, sums.arV2); v2 > 0) return {ArState::Accurate, v2, true};
  if (const int v1 = matching(blocks, trackIndex, sums.arV1); v1 > 0) return {ArState::Accurate, v1, false};
  return {ArState::NotAccurate, 0, false};
}

std::string VerdictText(const ArVerdict& verdict) {
  switch (verdict.state) {
    case ArState::Unknown: return {};
    case ArState::NotInDatabase: return "not in database";
    case ArState::InDatabase:
      return "in database (" + std::to_string(verdict.confidence) +
             (verdict.confidence == 1 ? " submission)" : " submissions)");
    case ArState::Accurate: return "accurate (confidence " + std::to_string(verdict.confidence) + ")";
    case ArState::NotAccurate: return "not accurate";
  }
  return {};
}

std::uint32_t CtdbDiscCrc(const std::vector<TrackChecksums>& tracksInOrder) {
  uLong crc = ::crc32(0L, Z_NULL, 0);
  for (const TrackChecksums& track : tracksInOrder)
    crc = ::crc32_combine64(crc, track.ctdbCrc, static_cast<z_off64_t>(track.ctdbBytes));
  return static_cast<std::uint32_t>(crc);
}

CtdbVerdict JudgeCtdb(const CtdbAnswerReading& answer, const std::vector<TrackChecksums>& tracksInOrder) {
  if (tracksInOrder.empty() || !answer.error.empty()) return {};
  CtdbVerdict verdict;
  verdict.discCrc = CtdbDiscCrc(tracksInOrder);
  int confidence = 0;
  for (const CtdbEntry& entry : answer.entries)
    if (entry.crc32 == verdict.discCrc) confidence += entry.confidence;
  if (!answer.found || answer.entries.empty())
    verdict.state = CtdbVerdict::State::NotInDatabase;
  else if (confidence > 0)
    verdict.state = CtdbVerdict::State::Accurate;
  else
    verdict.state = CtdbVerdict::State::NotAccurate;
  verdict.confidence = verdict.state == CtdbVerdict::State::Accurate ? confidence : 0;
  return verdict;
}

CtdbVerdict JudgeCtdbTrack(const CtdbAnswerReading& answer, int trackIndex, const TrackChecksums& sums) {
  if (!answer.error.empty() || trackIndex < 0) return {};
  CtdbVerdict verdict;
  verdict.discCrc = sums.ctdbCrc;
  if (!answer.found || answer.entries.empty()) {
    verdict.state = CtdbVerdict::State::NotInDatabase;
    return verdict;
  }
  bool listed = false;
  int confidence = 0;
  for (const CtdbEntry& entry : answer.entries) {
    if (static_cast<std::size_t>(trackIndex) >= entry.trackCrcs.size()) continue;
    listed = true;
    if (entry.trackCrcs[static_cast<std::size_t>(trackIndex)] == sums.ctdbCrc) confidence += entry.confidence;
  }
  if (!listed) return {};
  verdict.state = confidence > 0 ? CtdbVerdict::State::Accurate : CtdbVerdict::State::NotAccurate;
  verdict.confidence = confidence;
  return verdict;
}

std::string CtdbTrackText(const CtdbVerdict& verdict) {
  const std::string text = CtdbText(verdict);
  const std::string prefix = "CTDB: ";
  return text.starts_with(prefix) ? text.substr(prefix.size()) : text;
}

std::string CtdbText(const CtdbVerdict& verdict) {
  switch (verdict.state) {
    case CtdbVerdict::State::Unknown: return {};
    case CtdbVerdict::State::NotInDatabase: return "CTDB: not in database";
    case CtdbVerdict::State::Accurate: return "CTDB: accurate (confidence " + std::to_string(verdict.confidence) + ")";
    case CtdbVerdict::State::NotAccurate: return "CTDB: not accurate";
  }
  return {};
}

}  // namespace tonvik
