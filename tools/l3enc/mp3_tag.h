// The ID3v2.4 tag that opens l3enc's MP3, made with TagLib in memory: every
// frame of the WAV's own ID3 chunk, then its INFO fields where no frame
// says the same, then the front cover of --picture. The encoding run
// writes the bytes before the audio, so the info frame's place is known.
#pragma once

#include <taglib/id3v2tag.h>

#include <string>
#include <vector>

#include "tools/l3enc/cover_picture.h"
#include "tools/l3enc/info_tags.h"

namespace tonvik::l3enc {

struct Mp3Tag {
  std::vector<unsigned char> bytes;  // empty when there is nothing to tag
  std::vector<std::string> notes;    // fields left out, for the user
};

// fromWav is the chunk's tag (WavId3Chunk), which is filled in and
// rendered, or nullptr; picture, when given, replaces any front cover the
// chunk brought.
Mp3Tag makeMp3Tag(TagLib::ID3v2::Tag* fromWav, const InfoTags& info, const CoverPicture* picture);

// Whether text is an ID3v2.4 time stamp: yyyy, yyyy-MM, yyyy-MM-dd,
// yyyy-MM-ddTHH, yyyy-MM-ddTHH:mm or yyyy-MM-ddTHH:mm:ss.
bool isId3TimeStamp(const std::string& text);

}  // namespace tonvik::l3enc
