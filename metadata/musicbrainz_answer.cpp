/*
 * Turns the JSON that MusicBrainz answers for a disc into plain structs. The body is parsed once;
 * then either each release is searched for the medium that fits the disc and the two are flattened
 * into one match, or a CD stub becomes a single match. The small readers at the top turn a missing
 * or mistyped field into an empty value, so the code below them chains lookups without checking
 * each step.
 */
#include "metadata/musicbrainz_answer.h"

#include <nlohmann/json.hpp>

namespace tonvik {
namespace {

using nlohmann::json;

// The service's fields may be missing or null; anything but the expected
// type reads as absent rather than throwing.
std::string text(const json& object, const char* key) {
  if (!object.is_object()) return {};
  const auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// A count sent as a string or with a fraction, such as "12" or 12.0, reads as 0.
int number(const json& object, const char* key) {
  if (!object.is_object()) return 0;
  const auto found = object.find(key);
  return found != object.end() && found->is_number_integer() ? found->get<int>() : 0;
}

// The member, or null when the object has none or is no object.
const json& member(const json& object, const char* key) {
  // Static, because the caller gets a reference to it. Null is no object, so reading the name of
  // an absent "artist" through this gives an empty string.
  static const json none;
  if (!object.is_object()) return none;
  const auto found = object.find(key);
  return found != object.end() ? *found : none;
}

const json& list(const json& object, const char* key) {
  static const json empty = json::array();
  if (!object.is_object()) return empty;
  const auto found = object.find(key);
  return found != object.end() && found->is_array() ? *found : empty;
}

// An artist credit as the release prints it: each name followed by its
// join phrase ("Simon & Garfunkel", "A feat. B").
std::string creditText(const json& credit) {
  std::string printed;
  for (const json& part : list(credit, "artist-credit")) {
    std::string name = text(part, "name");
    // A part without a name of its own takes the artist's. The join phrase brings its own spaces:
    // "A" with " feat. ", then "B", gives "A feat. B".
    if (name.empty()) name = text(member(part, "artist"), "name");
    printed += name + text(part, "joinphrase");
  }
  return printed;
}

std::string firstArtistId(const json& credit) {
  for (const json& part : list(credit, "artist-credit")) {
    const std::string id = text(member(part, "artist"), "id");
    if (!id.empty()) return id;
  }
  return {};
}

bool holdsDisc(const json& medium, const std::string& discId) {
  for (const json& disc : list(medium, "discs"))
    if (text(disc, "id") == discId) return true;
  return false;
}

// Two passes over the media, so one that lists the disc ID wins over an earlier one that merely
// has the right number of tracks. In the second pass both the stated count and the listed tracks
// must equal `trackCount`: for 12, a medium that states 12 but lists no tracks is passed over. The
// result points into `release` and is valid only while the parsed answer lives.
const json* matchedMedium(const json& release, const std::string& discId, int trackCount) {
  const json& media = list(release, "media");
  for (const json& medium : media)
    if (!discId.empty() && holdsDisc(medium, discId)) return &medium;
  for (const json& medium : media)
    if (number(medium, "track-count") == trackCount && list(medium, "tracks").size() == std::size_t(trackCount))
      return &medium;
  return nullptr;
}

std::string labelOf(const json& release) {
  for (const json& info : list(release, "label-info")) {
    const std::string name = text(member(info, "label"), "name");
    if (!name.empty()) return name;
  }
  return {};
}

ReleaseMatch releaseMatch(const json& release, const json& medium) {
  ReleaseMatch match;
  match.releaseId = text(release, "id");
  match.title = text(release, "title");
  match.artist = creditText(release);
  match.artistId = firstArtistId(release);
  const std::string date = text(release, "date");
  // A partial date such as "1997-05" still gives "1997"; one shorter than four characters leaves
  // the year empty.
  if (date.size() >= 4) match.year = date.substr(0, 4);
  match.country = text(release, "country");
  match.label = labelOf(release);
  match.format = text(medium, "format");
  match.discCount = static_cast<int>(list(release, "media").size());
  match.discNumber = number(medium, "position");
  for (const json& track : list(medium, "tracks")) {
    TrackNames names;
    names.releaseTrackId = text(track, "id");
    const json& recording = member(track, "recording");
    names.recordingId = text(recording, "id");
    names.title = text(track, "title");
    // The title as this release lists it comes first, the recording's only when the track has
    // none.
    if (names.title.empty()) names.title = text(recording, "title");
    names.artist = creditText(track);
    if (names.artist.empty()) names.artist = match.artist;
    names.artistId = firstArtistId(track);
    if (names.artistId.empty()) names.artistId = match.artistId;
    match.tracks.push_back(std::move(names));
  }
  return match;
}

// A CD stub: a user's entry of title, artist and track titles, no IDs.
ReleaseMatch stubMatch(const json& stub) {
  ReleaseMatch match;
  match.title = text(stub, "title");
  match.artist = text(stub, "artist");
  match.discCount = 1;
  match.discNumber = 1;
  for (const json& track : list(stub, "tracks")) {
    TrackNames names;
    names.title = text(track, "title");
    names.artist = text(track, "artist");
    if (names.artist.empty()) names.artist = match.artist;
    match.tracks.push_back(std::move(names));
  }
  return match;
}

}  // namespace

MusicBrainzAnswer ReadMusicBrainzDiscAnswer(std::string_view body, const std::string& discId, int trackCount) {
  MusicBrainzAnswer answer;
  // Without exceptions a parse error, ill-formed UTF-8 included, gives a
  // discarded value.
  const json root = json::parse(body.begin(), body.end(), nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    answer.error = "the answer is not JSON";
    return answer;
  }
  // An empty list, or one where no medium matches, is no error: after a request by disc ID,
  // LookUpMusicBrainz then goes on to the table of contents.
  if (root.contains("releases")) {
    for (const json& release : list(root, "releases"))
      if (const json* medium = matchedMedium(release, discId, trackCount))
        answer.releases.push_back(releaseMatch(release, *medium));
    return answer;
  }
  if (root.contains("tracks")) {
    answer.stub = true;
    answer.releases.push_back(stubMatch(root));
    return answer;
  }
  answer.error = "the answer names no release";
  return answer;
}

}  // namespace tonvik
