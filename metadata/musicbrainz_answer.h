// What MusicBrainz's web service (version 2, JSON) answers for a disc: the
// releases with a medium that holds the disc, or a CD stub that a user
// entered for it. Pure: the body comes from the HTTP client, the choice
// between several releases from the user.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tonvik {

struct TrackNames {
  std::string title;
  std::string artist;          // the track's own credit, the album's when it has none
  std::string recordingId;     // MusicBrainz IDs, empty when the source has none
  std::string releaseTrackId;
  std::string artistId;        // the track's first credited artist, the album's when it has none
};

// One release as the choice dialog lists it, with the medium that matched.
struct ReleaseMatch {
  std::string releaseId;
  std::string title;
  std::string artist;    // the release's artist credit, as printed
  std::string artistId;  // the first credited artist
  std::string year;      // the first four digits of the release date, or ""
  std::string country;
  std::string label;
  std::string format;    // of the matched medium ("CD", "Enhanced CD", ...)
  int discCount = 0;     // media in the release
  int discNumber = 0;    // the matched medium's position
  std::vector<TrackNames> tracks;
};

struct MusicBrainzAnswer {
  std::vector<ReleaseMatch> releases;
  // A CD stub gives one entry without IDs; `stub` says this is one.
  bool stub = false;
  // Why the body gave nothing usable ("" when it was read): not JSON, not
  // UTF-8, or not an answer of this kind.
  std::string error;
};

// `discId` picks, in each release, the medium that holds the disc; an
// answer to a lookup by table of contents names no disc, and then the
// medium with `trackCount` tracks is taken. Media that match neither way
// are left out, and so is a release with none.
MusicBrainzAnswer ReadMusicBrainzDiscAnswer(std::string_view body, const std::string& discId, int trackCount);

}  // namespace tonvik
