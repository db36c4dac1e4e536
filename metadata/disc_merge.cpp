/*
 * Merges one source's names into another's without replacing text already there, so whichever disc
 * is passed as `into` wins.
 */
#include "metadata/disc_merge.h"

namespace tonvik {
namespace {

void fill(std::string& into, const std::string& from) {
  if (into.empty()) into = from;
}

void fillTrack(TrackMetadata& into, const TrackMetadata& from) {
  fill(into.title, from.title);
  fill(into.artist, from.artist);
  fill(into.recordingId, from.recordingId);
  fill(into.releaseTrackId, from.releaseTrackId);
  fill(into.artistId, from.artistId);
}

}  // namespace

void FillEmpty(DiscMetadata& into, const DiscMetadata& from) {
  fill(into.albumArtist, from.albumArtist);
  fill(into.albumTitle, from.albumTitle);
  fill(into.year, from.year);
  fill(into.genre, from.genre);
  fill(into.releaseId, from.releaseId);
  fill(into.albumArtistId, from.albumArtistId);
  // Zero or less is unknown. If `into` is disc 2 without a count, a count of 3 is taken and a
  // count of 1 is not.
  if (into.discNumber <= 0) {
    into.discNumber = from.discNumber;
    if (into.discCount <= 0) into.discCount = from.discCount;
  } else if (into.discCount <= 0 && from.discCount >= into.discNumber) {
    into.discCount = from.discCount;
  }
  for (const auto& [number, track] : from.tracks) {
    // A new track is copied whole; one already there is left alone here and filled field by field.
    const auto [at, added] = into.tracks.try_emplace(number, track);
    if (!added) fillTrack(at->second, track);
  }
}

}  // namespace tonvik
