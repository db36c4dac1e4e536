// What is known of a disc and its tracks, whichever source said it: the
// names the CD window shows and lets the user edit, the tags each grabbed
// track carries, and the MusicBrainz IDs that let Picard and beets match
// the files later. Plain data.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace tonvik {

// The table of contents as the services want it: offsets and lead-out in
// MSF frames (sector + 150), one offset per track from first to last.
struct DiscTableOfContents {
  int firstTrack = 0;
  int lastTrack = 0;
  long leadOut = 0;
  std::vector<long> offsets;
  std::vector<bool> audio;  // per track, as offsets

  int trackCount() const { return firstTrack > 0 && lastTrack >= firstTrack ? lastTrack - firstTrack + 1 : 0; }
  // The tracks of sound: an Enhanced CD's data track is no track of the
  // album, for MusicBrainz's media or the tags' "N/M".
  int audioTrackCount() const {
    if (audio.size() != static_cast<std::size_t>(trackCount())) return trackCount();
    int count = 0;
    for (const bool sound : audio) count += sound ? 1 : 0;
    return count;
  }
  // Whether `track` is on the disc and holds sound; a table without its
  // audio flags counts every track, as audioTrackCount() does.
  bool isAudio(int track) const {
    if (track < firstTrack || track > lastTrack) return false;
    const std::size_t at = static_cast<std::size_t>(track - firstTrack);
    return audio.size() != static_cast<std::size_t>(trackCount()) || audio[at];
  }
  // The track's place among the audio tracks from 0, as AccurateRip and
  // CTDB count them; -1 for a track that is not audio or not on the disc.
  int audioIndex(int track) const {
    if (!isAudio(track)) return -1;
    int index = 0;
    for (int number = firstTrack; number < track; ++number) index += isAudio(number) ? 1 : 0;
    return index;
  }
};

struct TrackMetadata {
  std::string title;
  std::string artist;          // empty: the album artist's
  std::string recordingId;     // MusicBrainz recording (UFID)
  std::string releaseTrackId;  // MusicBrainz track on the release
  std::string artistId;        // MusicBrainz, of the track's first credited artist

  bool operator==(const TrackMetadata&) const = default;
};

struct DiscMetadata {
  std::string albumArtist;
  std::string albumTitle;
  std::string year;  // four digits or empty
  std::string genre;
  std::string releaseId;      // MusicBrainz release
  std::string albumArtistId;  // MusicBrainz, of the release's first credited artist
  int discNumber = 0;         // 0: unknown (a one-disc release says 1 of 1)
  int discCount = 0;
  std::map<int, TrackMetadata> tracks;  // by track number on the disc

  bool operator==(const DiscMetadata&) const = default;
};

// What the grabber says of the disc itself (`leech DRIVE ids`).
struct DiscFacts {
  std::string musicBrainzDiscId;
  std::string freedbDiscId;
  DiscTableOfContents toc;
  DiscMetadata cdText;  // album and track names from CD-Text, no IDs

  // The disc's entry in AccurateRip: its three IDs (eight hex digits
  // each), its audio tracks and the entry's path in the database
  // ("4/8/2/dBAR-011-0010e284-009228a3-9809ff0b.bin").
  struct AccurateRipIds {
    std::string id1, id2, freedb, path;
    int tracks = 0;
  };
  // The fields below are empty when the grabber gave none (an older one).
  AccurateRipIds accurateRip;
  std::string ctdbToc;                // CTDB's lookup key: "0:25655:...:233017"
  std::string mcn;                    // the catalogue number, "" when none
  std::vector<std::string> isrc;      // per track, first..last; "" when none
  std::vector<long> pregaps;          // per track, sectors of INDEX 00 before INDEX 01
  std::string driveVendor, driveModel;
  bool driveIsImage = false;
};

}  // namespace tonvik
