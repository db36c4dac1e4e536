#include "metadata/track_tags.h"

#include "metadata/clean_text.h"

namespace tonvik {
namespace {

constexpr std::size_t kLongestTagValue = 4096;

std::string ofCount(int number, int count) {
  return std::to_string(number) + (count > 0 ? "/" + std::to_string(count) : std::string());
}

}  // namespace

std::vector<std::string> LeechTagArguments(const DiscMetadata& disc, const DiscFacts& facts, int track) {
  const auto found = disc.tracks.find(track);
  const TrackMetadata none;
  const TrackMetadata& names = found != disc.tracks.end() ? found->second : none;
  // A table of contents never read has no track 1 or later (and a count
  // of one by its arithmetic): no count then.
  const int trackCount = facts.toc.firstTrack >= 1 ? facts.toc.audioTrackCount() : 0;
  const bool albumArtistsTrack = names.artist.empty() || names.artist == disc.albumArtist;

  const std::pair<const char*, std::string> fields[] = {
      {"title", names.title},
      {"artist", names.artist.empty() ? disc.albumArtist : names.artist},
      {"album", disc.albumTitle},
      {"albumartist", disc.albumArtist},
      {"tracknumber", ofCount(track, trackCount)},
      {"discnumber", disc.discNumber > 0 ? ofCount(disc.discNumber, disc.discCount) : std::string()},
      {"date", disc.year},
      {"genre", disc.genre},
      {"musicbrainz_albumid", disc.releaseId},
      {"musicbrainz_artistid", !names.artistId.empty() ? names.artistId
                               : albumArtistsTrack     ? disc.albumArtistId
                                                       : std::string()},
      {"musicbrainz_albumartistid", disc.albumArtistId},
      {"musicbrainz_releasetrackid", names.releaseTrackId},
      {"musicbrainz_trackid", names.recordingId},
      {"musicbrainz_discid", facts.musicBrainzDiscId},
  };
  std::vector<std::string> arguments;
  for (const auto& [key, value] : fields) {
    // Cut to a length no tag needs more of: one argument longer than the
    // kernel takes (128 KiB) would fail the grabber's start.
    const std::string clean(CutAtCharacter(CleanText(value), kLongestTagValue));
    if (clean.empty()) continue;
    arguments.emplace_back("--tag");
    arguments.push_back(std::string(key) + "=" + clean);
  }
  return arguments;
}

}  // namespace tonvik
