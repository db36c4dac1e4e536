// The LIST/INFO fields of a WAV file (title, artist, album, track number,
// date, genre, comment) and their way into an ID3v2 tag. The grabber writes
// these chunks from CD-Text, so a ripped track arrives tagged.
#pragma once

#include <sndfile.h>

#include <lame/lame.h>

#include <string>
#include <vector>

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
// use. The result starts with a byte-order mark, as libmp3lame requires.
std::u16string toTagText(const std::string& bytes);

// Puts the fields into lame's ID3v2 tag (in UTF-16, so that non-Latin-1
// titles survive). Call after id3tag_init. Returns one note for every
// field that could not go in.
std::vector<std::string> addId3v2Fields(lame_global_flags* lame, const InfoTags& tags);

}  // namespace tonvik::l3enc
