// The LIST/INFO fields of a WAV file (title, artist, album, track number,
// date, genre, comment), read with libsndfile, and their text made UTF-8
// for the MP3's tag (mp3_tag.h). The grabber writes these chunks from
// CD-Text and the disc's metadata, so a ripped track arrives tagged.
#pragma once

#include <sndfile.h>

#include <string>

namespace tonvik::l3enc {

// Each field as the file holds it: bytes in no declared encoding, empty
// when absent.
struct InfoTags {
  std::string title, artist, album, track, date, genre, comment;

  bool empty() const;
};

InfoTags readInfoTags(SNDFILE* file);

// INFO chunks name no encoding: text that is valid UTF-8 is taken as such,
// anything else as Windows-1252, which is what most writers of these chunks
// use. The result is UTF-8, the text encoding of the MP3's ID3v2.4 tag.
std::string toTagText(const std::string& bytes);

}  // namespace tonvik::l3enc
