// The keys are Picard's and beets' names for the same fields, so that the
// caller writes what those programs read.
#include "tools/leech/track_tags.h"

#include "tools/leech/terminal_text.h"

namespace leech {
namespace {

struct TagKey {
  const char* key;
  std::string TrackTags::*field;
};

constexpr TagKey kTagKeys[] = {
    {"title", &TrackTags::title},
    {"artist", &TrackTags::artist},
    {"album", &TrackTags::album},
    {"albumartist", &TrackTags::albumArtist},
    {"tracknumber", &TrackTags::trackNumber},
    {"discnumber", &TrackTags::discNumber},
    {"date", &TrackTags::date},
    {"genre", &TrackTags::genre},
    {"musicbrainz_albumid", &TrackTags::musicBrainzAlbumId},
    {"musicbrainz_artistid", &TrackTags::musicBrainzArtistId},
    {"musicbrainz_albumartistid", &TrackTags::musicBrainzAlbumArtistId},
    {"musicbrainz_releasetrackid", &TrackTags::musicBrainzReleaseTrackId},
    {"musicbrainz_trackid", &TrackTags::musicBrainzTrackId},
    {"musicbrainz_discid", &TrackTags::musicBrainzDiscId},
};

std::string knownKeys() {
  std::string text;
  for (const TagKey& key : kTagKeys) text += (text.empty() ? "" : ", ") + std::string(key.key);
  return text;
}

}  // namespace

bool TrackTags::empty() const {
  for (const TagKey& key : kTagKeys)
    if (!(this->*key.field).empty()) return false;
  return true;
}

std::string setTagFromArgument(const std::string& keyValue, TrackTags& tags) {
  const size_t equals = keyValue.find('=');
  if (equals == std::string::npos)
    return "--tag \"" + terminalText(keyValue) + "\": no \"=\" between the key and the value (KEY=VALUE)";
  const std::string key = keyValue.substr(0, equals);
  for (const TagKey& known : kTagKeys) {
    if (key != known.key) continue;
    tags.*known.field = keyValue.substr(equals + 1);
    return {};
  }
  // Shown as the terminal shows it: a line break in it would split the error.
  return "--tag \"" + terminalText(keyValue) + "\": unknown key \"" + terminalText(key) + "\" (known: " + knownKeys() +
         ")";
}

TrackTags tagsForTrack(const TrackTags& given, const CdText& text, int track) {
  TrackTags tags = given;
  if (text.present) {
    if (tags.title.empty()) tags.title = text.trackField(track, "TITLE");
    if (tags.artist.empty()) tags.artist = text.trackField(track, "PERFORMER");
    if (tags.artist.empty()) tags.artist = text.discField("PERFORMER");
    if (tags.album.empty()) tags.album = text.discField("TITLE");
  }
  // A disc with CD-Text has always had its track number tagged; a file
  // without any tag stays without.
  if (tags.trackNumber.empty() && (text.present || !tags.empty()))
    tags.trackNumber = std::to_string(track);
  return tags;
}

}  // namespace leech
