#include "metadata/musicbrainz_lookup.h"

#include <algorithm>

namespace tonvik {
namespace {

// What the answer must carry: the credits and IDs of the release and its
// tracks, the label the choice dialog shows.
constexpr const char* kIncludes = "inc=artist-credits+labels+recordings+release-groups&fmt=json";

std::string base(const std::string& server) {
  std::string trimmed = server;
  while (!trimmed.empty() && trimmed.back() == '/') trimmed.pop_back();
  return trimmed + "/ws/2/discid/";
}

// Disc IDs are MusicBrainz's own base64 ("._-" for "+/="); anything else
// would change the request's path, so such an ID is not sent.
bool plainDiscId(const std::string& id) {
  return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-';
  });
}

bool usableToc(const DiscTableOfContents& toc) {
  return toc.trackCount() > 0 && toc.offsets.size() == std::size_t(toc.trackCount()) && toc.leadOut > 0;
}

// Reads one answer into `lookup`; false when it failed (the error is set).
bool readAnswer(const HttpResponse& response, const std::string& discId, int trackCount, MusicBrainzLookup& lookup) {
  MusicBrainzAnswer answer = ReadMusicBrainzDiscAnswer(response.body, discId, trackCount);
  if (!answer.error.empty()) {
    lookup.error = "MusicBrainz: " + answer.error;
    return false;
  }
  lookup.releases = std::move(answer.releases);
  lookup.stub = answer.stub;
  return true;
}

}  // namespace

// MusicBrainz knows a disc by its first session's audio, as the disc ID
// does: trailing data tracks (an Enhanced CD) are left out, and the audio
// ends 11400 sectors (the lead-out and lead-in between the sessions)
// before the first of them.
std::string MusicBrainzTocParameter(const DiscTableOfContents& toc) {
  constexpr long kSessionGap = 11400;
  std::size_t audioTracks = toc.offsets.size();
  long leadOut = toc.leadOut;
  while (audioTracks > 1 && audioTracks <= toc.audio.size() && !toc.audio[audioTracks - 1]) {
    --audioTracks;
    leadOut = toc.offsets[audioTracks] - kSessionGap;
  }
  std::string parameter = std::to_string(toc.firstTrack) + "+" +
                          std::to_string(toc.firstTrack + static_cast<int>(audioTracks) - 1) + "+" +
                          std::to_string(leadOut);
  for (std::size_t i = 0; i < audioTracks; ++i) parameter += "+" + std::to_string(toc.offsets[i]);
  return parameter;
}

std::string MusicBrainzDiscIdUrl(const std::string& server, const std::string& discId) {
  return base(server) + discId + "?" + kIncludes;
}

// "-" stands for a disc ID not given; CD stubs are found by ID only.
std::string MusicBrainzTocUrl(const std::string& server, const DiscTableOfContents& toc) {
  return base(server) + "-?toc=" + MusicBrainzTocParameter(toc) + "&cdstubs=no&" + kIncludes;
}

MusicBrainzLookup LookUpMusicBrainz(ServiceClient& service, const std::string& server, const DiscFacts& disc,
                                    const std::atomic<bool>* cancel) {
  MusicBrainzLookup lookup;
  // The medium to match has the disc's tracks of sound, as the toc= sent.
  const int trackCount = disc.toc.audioTrackCount();
  const auto failed = [&](const HttpResponse& response) {
    lookup.cancelled = response.cancelled;
    lookup.error = response.error.empty() ? AnsweredLine(service.rules().name, response.status) : response.error;
    return lookup;
  };

  if (plainDiscId(disc.musicBrainzDiscId)) {
    const HttpResponse response = service.get(MusicBrainzDiscIdUrl(server, disc.musicBrainzDiscId), cancel);
    if (!response.error.empty() || (response.status != 200 && response.status != 404)) return failed(response);
    if (response.status == 200) {
      if (readAnswer(response, disc.musicBrainzDiscId, trackCount, lookup) && !lookup.releases.empty()) return lookup;
      if (!lookup.error.empty()) return lookup;
    }
  }

  // The disc ID is not in MusicBrainz (404), or it names no release with a
  // medium like this disc: the table of contents may still find one.
  if (!usableToc(disc.toc)) return lookup;
  const HttpResponse response = service.get(MusicBrainzTocUrl(server, disc.toc), cancel);
  if (!response.error.empty() || (response.status != 200 && response.status != 404)) return failed(response);
  lookup.byTableOfContents = true;
  if (response.status == 404) return lookup;
  readAnswer(response, disc.musicBrainzDiscId, trackCount, lookup);
  return lookup;
}

DiscMetadata DiscMetadataFromRelease(const ReleaseMatch& release, const DiscTableOfContents& toc) {
  DiscMetadata disc;
  disc.albumArtist = release.artist;
  disc.albumTitle = release.title;
  disc.year = release.year;
  disc.releaseId = release.releaseId;
  disc.albumArtistId = release.artistId;
  disc.discNumber = release.discNumber;
  disc.discCount = release.discCount;
  const int first = toc.firstTrack > 0 ? toc.firstTrack : 1;
  // The medium was matched on its track count; a release listing more
  // tracks than the disc holds (data tracks) names only the disc's.
  const std::size_t count = toc.trackCount() > 0 ? std::min(release.tracks.size(), std::size_t(toc.trackCount()))
                                                 : release.tracks.size();
  for (std::size_t i = 0; i < count; ++i) {
    const TrackNames& names = release.tracks[i];
    TrackMetadata track;
    track.title = names.title;
    if (names.artist != release.artist) track.artist = names.artist;
    track.recordingId = names.recordingId;
    track.releaseTrackId = names.releaseTrackId;
    track.artistId = names.artistId;
    disc.tracks[first + int(i)] = std::move(track);
  }
  return disc;
}

}  // namespace tonvik
