// Disc images with known content for the grabber's tests and benchmark,
// written at test time by writeImage(). Every image is one .bin of raw
// 2352-byte sectors with track 1 at sector 0 (libcdio adds the 150-sector
// lead-in gap, so track 1 starts at 00:02.00), described by a cue sheet
// NAME.cue and, for "tones", also by a cdrdao NAME.toc on the same .bin.
//
// Sector layout (sector numbers as the grabber prints them, from track 1):
//   tones   3 audio tracks, CD-Text, MCN 0123456789012, ISRCs on tracks 1, 3
//             track 1  sectors    0-224  (225, 3 s)
//             track 2  sectors  225-374  (150, 2 s)
//             track 3  sectors  375-674  (300, 4 s)      lead-out 675
//   mixed   2 audio tracks and a mode 1 data track, no CD-Text
//             track 1  sectors    0-149  (150)
//             track 2  sectors  150-299  (150)
//             track 3  sectors  300-449  (150, data)     lead-out 450
//   eleven  11 audio tracks of 75 sectors (1 s) each: track N at
//             75*(N-1), lead-out 825; CD-Text titles only
//   stop    1 audio track of 4500 sectors (60 s): long enough to stop a
//             grab halfway
//   bench   10 audio tracks of 4500 sectors (60 s), 10 minutes in all
//   long    3 audio tracks of odd lengths, long enough to have frame 450
//             (AccurateRip's offset-finding frame); track 3 has a pregap
//             (INDEX 00) of 75 sectors
//             track 1  sectors    0-460  (461)
//             track 2  sectors  461-963  (503)
//             track 3  sectors  964-1440 (477, INDEX 00 at 889)  lead-out 1441
//   single  1 audio track of 467 sectors
//   drive667  the long image as a drive with a read offset of +667 reads
//             it: the disc's audio comes 667 samples late (silence first,
//             the long disc's last 667 samples lost), so a grab at
//             --read-offset +667 gives the long image's tracks
//
// Audio: track N of an image is a tone on the left and another on the right
// (left 200 + 60*N Hz, right 1.5 times that plus 13 Hz), rising in loudness
// over the track, so that a swapped channel, a swapped byte or a shift by any
// number of samples shows in a comparison. Data sectors carry the mode 1 sync
// pattern and header, then zeros.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fixtures {

struct TrackSpec {
  long sectors = 0;
  bool audio = true;
  std::string title;      // CD-Text, empty for none
  std::string performer;  // CD-Text, empty for none
  std::string isrc;       // empty for none
  long pregap = 0;        // sectors of INDEX 00 before INDEX 01, inside the track before
};

struct ImageSpec {
  std::string name;
  std::vector<TrackSpec> tracks;
  std::string albumTitle, albumPerformer, catalog;
  bool withToc = false;
  // Samples by which the whole disc's audio is written late (an all-audio
  // disc): what a drive of that read offset delivers.
  long audioDelay = 0;

  long trackStart(int track) const;  // first sector of track (1-based)
  long leadOut() const;
};

ImageSpec tonesImage();
ImageSpec mixedImage();
ImageSpec elevenImage();
ImageSpec stopImage();
ImageSpec benchImage();
ImageSpec longImage();
ImageSpec singleImage();
ImageSpec drive667Image();

// The samples of an audio track, interleaved left/right, as a grab must
// deliver them.
std::vector<int16_t> trackSamples(const ImageSpec& image, int track);

// What a grab of an audio track with --read-offset `offset` must deliver:
// the reference samples (trackSamples) of the disc from the track's start
// + offset on, reaching into the neighbouring tracks, silence before the
// disc's start, past its last audio track and over data tracks. An image
// with an audioDelay holds its reference that many samples late, so
// drive667Image()'s tracks at +667 are longImage()'s tracks.
std::vector<int16_t> shiftedTrackSamples(const ImageSpec& image, int track, long offset);

// AccurateRip's offset-finding sum of a track's samples, written out from
// the database's definition: frame 450's 588 samples, each a little-endian
// word (left in the low half), times its place in the frame from 1; 0 when
// the track is shorter than 451 sectors. The grabber's own sum is checked
// against it, and the tests' AccurateRip answers carry it.
std::uint32_t frame450Sum(const std::vector<int16_t>& samples);

// Writes NAME.bin, NAME.cue and (withToc) NAME.toc into dir.
void writeImage(const ImageSpec& image, const std::filesystem::path& dir);

}  // namespace fixtures
