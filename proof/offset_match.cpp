#include "proof/offset_match.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <tuple>

namespace tonvik {
namespace {

struct Tally {
  int tracks = 0;
  long confidence = 0;
};

// Smaller is preferred: 0 first, then the common list in its order, then
// every other shift by its size, the positive one first.
std::tuple<int, int, int> preference(int shift) {
  if (shift == 0) return {0, 0, 0};
  const auto common = std::find(std::begin(kCommonDriveOffsets), std::end(kCommonDriveOffsets), shift);
  if (common != std::end(kCommonDriveOffsets))
    return {1, static_cast<int>(common - std::begin(kCommonDriveOffsets)), 0};
  return {2, shift < 0 ? -shift : shift, shift < 0 ? 1 : 0};
}

std::string signedText(int shift) { return (shift > 0 ? "+" : "") + std::to_string(shift); }

std::string tracksText(int count) { return std::to_string(count) + (count == 1 ? " track" : " tracks"); }

}  // namespace

OffsetSearchResult MatchOffset(const std::vector<TrackOffsetSums>& tracks, const std::vector<ArBlock>& blocks) {
  OffsetSearchResult result;
  result.tracksTried = static_cast<int>(tracks.size());
  std::map<int, Tally> tallies;
  for (const TrackOffsetSums& track : tracks) {
    // Each shift counts once per track, with the confidence of every
    // block it matches.
    std::map<int, long> matched;
    for (const ArBlock& block : blocks) {
      if (track.trackIndex < 0 || static_cast<std::size_t>(track.trackIndex) >= block.tracks.size()) continue;
      const ArTrackEntry& entry = block.tracks[static_cast<std::size_t>(track.trackIndex)];
      if (entry.confidence <= 0 || entry.frame450 == 0) continue;
      for (const auto& [shift, sum] : track.sums)
        if (sum == entry.frame450) matched[shift] += entry.confidence;
    }
    for (const auto& [shift, confidence] : matched) {
      ++tallies[shift].tracks;
      tallies[shift].confidence += confidence;
    }
  }
  if (tallies.empty()) {
    result.line = "No offset matches AccurateRip (" + tracksText(result.tracksTried) + " tried)";
    return result;
  }
  const auto better = [](const std::pair<const int, Tally>& a, const std::pair<const int, Tally>& b) {
    if (a.second.tracks != b.second.tracks) return a.second.tracks > b.second.tracks;
    if (a.second.confidence != b.second.confidence) return a.second.confidence > b.second.confidence;
    return preference(a.first) < preference(b.first);
  };
  const auto best = std::min_element(tallies.begin(), tallies.end(), better);
  result.offset = best->first;
  result.tracksMatched = best->second.tracks;
  result.line = "Offset " + signedText(best->first) + ": " + std::to_string(result.tracksMatched) + " of " +
                tracksText(result.tracksTried) + (result.tracksMatched == 1 ? " matches" : " match") +
                " AccurateRip (confidence " +
                std::to_string(best->second.confidence) + ")";
  return result;
}

}  // namespace tonvik
