#include "proof/offset_finder.h"

#include <optional>
#include <vector>

#include "metadata/lookup_sources.h"
#include "proof/grab_proof_lines.h"
#include "proof/offset_match.h"
#include "sessions/program_output.h"

namespace tonvik {
namespace {

struct CandidateTrack {
  int number = 0;      // on the disc
  int audioIndex = 0;  // among its audio tracks, as AccurateRip counts them
};

// A submission for the track that a sum can be matched against.
bool listed(const std::vector<ArBlock>& blocks, int audioIndex) {
  for (const ArBlock& block : blocks)
    if (static_cast<std::size_t>(audioIndex) < block.tracks.size()) {
      const ArTrackEntry& entry = block.tracks[static_cast<std::size_t>(audioIndex)];
      if (entry.confidence > 0 && entry.frame450 != 0) return true;
    }
  return false;
}

// The first audio tracks long enough and listed, in disc order.
std::vector<CandidateTrack> tracksToTry(const DiscTableOfContents& toc, const std::vector<ArBlock>& blocks) {
  std::vector<CandidateTrack> chosen;
  const int count = toc.trackCount();
  if (toc.offsets.size() != static_cast<std::size_t>(count)) return chosen;
  for (int i = 0; i < count && static_cast<int>(chosen.size()) < kOffsetSearchTracks; ++i) {
    const int audioIndex = toc.audioIndex(toc.firstTrack + i);
    if (audioIndex < 0) continue;
    const long end = i + 1 < count ? toc.offsets[static_cast<std::size_t>(i) + 1] : toc.leadOut;
    if (end - toc.offsets[static_cast<std::size_t>(i)] >= kOffsetSearchShortestTrack && listed(blocks, audioIndex))
      chosen.push_back({toc.firstTrack + i, audioIndex});
  }
  return chosen;
}

OffsetSearchResult failed(std::string line) {
  OffsetSearchResult result;
  result.line = std::move(line);
  return result;
}

}  // namespace

OffsetSearchResult FindDriveOffset(const OffsetFinderSettings& settings, const AccurateRipFetcher& fetch,
                                   const std::atomic<bool>& stopped) {
  DiscLookupSettings grabber;
  grabber.leechProgram = settings.leechProgram;
  grabber.drive = settings.drive;
  grabber.grabberTimeout = settings.grabberTimeout;
  DiscFacts facts;
  std::string why;
  if (!ReadDiscFactsFromGrabber(grabber, stopped, facts, why)) return failed("Cannot read the disc: " + why);
  if (stopped) return failed("Stopped");

  const ArFetch entry = fetch(facts, stopped);
  if (stopped) return failed("Stopped");
  if (entry.missing) return failed("The disc is not in AccurateRip: its tracks cannot show the offset");
  if (!entry.blocks) return failed(entry.error.empty() ? "AccurateRip's entry for the disc is not known" : entry.error);

  const std::vector<CandidateTrack> candidates = tracksToTry(facts.toc, *entry.blocks);
  if (candidates.empty())
    return failed("No track of this disc is long enough and listed in AccurateRip to show the offset");

  std::vector<TrackOffsetSums> tracks;
  std::string lastFailure;
  for (const CandidateTrack& candidate : candidates) {
    ProgramOutputLimits limits;
    limits.deadline = settings.grabberTimeout;
    limits.cancel = &stopped;
    const std::string number = std::to_string(candidate.number);
    const ProgramOutput answer = RunForOutput(settings.leechProgram, {settings.drive, "offsets", number}, limits);
    if (stopped) return failed("Stopped");
    std::optional<std::map<int, std::uint32_t>> sums;
    if (answer.ran && answer.signal == 0 && answer.exitCode == 0) sums = ReadOffsetSums(answer.output);
    if (!sums) {
      lastFailure = !answer.ran ? answer.error
                    : answer.signal != 0 || answer.exitCode != 0
                        ? "the grabber could not read track " + number + " at every shift"
                        : "the grabber's sums for track " + number + " cannot be read";
      continue;
    }
    tracks.push_back({candidate.audioIndex, std::move(*sums)});
  }
  if (tracks.empty()) return failed("Cannot find the offset: " + lastFailure);
  return MatchOffset(tracks, *entry.blocks);
}

}  // namespace tonvik
