// The tags of one grabbed track: what the caller gave with `--tag KEY=VALUE`
// (parsed here for the command line), filled from the disc's CD-Text where
// it gave nothing. The track file writes them as LIST/INFO and as an ID3v2
// tag.
#pragma once

#include "tools/leech/cd_text.h"

#include <string>

namespace leech {

// Values as given, any bytes but NUL; empty means "none".
struct TrackTags {
  std::string title, artist, album, albumArtist;
  std::string trackNumber, discNumber;  // "N" or "N/M"
  std::string date, genre;
  std::string musicBrainzAlbumId, musicBrainzArtistId, musicBrainzAlbumArtistId;
  std::string musicBrainzReleaseTrackId, musicBrainzTrackId, musicBrainzDiscId;

  bool empty() const;
};

// Takes the argument after "--tag". Returns an error text, empty when it
// was taken. A key given twice keeps its last value.
std::string setTagFromArgument(const std::string& keyValue, TrackTags& tags);

// The given tags with CD-Text's title, artist (the track's performer, else
// the disc's) and album where none was given, and the track number where
// none was given and the file gets any tag at all.
TrackTags tagsForTrack(const TrackTags& given, const CdText& text, int track);

}  // namespace leech
