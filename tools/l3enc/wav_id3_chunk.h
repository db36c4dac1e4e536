// The ID3v2 tag a WAV file may carry in an "ID3 " (or "id3 ") RIFF chunk,
// as the grabber writes one with the disc's metadata and Picard's
// MusicBrainz frames. Read by the encoding run, once, before encoding; the
// tag is the start of the MP3's (mp3_tag.h).
#pragma once

#include <taglib/id3v2tag.h>
#include <taglib/tfilestream.h>
#include <taglib/wavfile.h>

#include <memory>

namespace tonvik::l3enc {

class WavId3Chunk {
public:
  // fd is the input, open for reading; its offset may move, so the sound
  // must be read through it by position (as PcmInput does).
  explicit WavId3Chunk(int fd);
  WavId3Chunk(const WavId3Chunk&) = delete;
  WavId3Chunk& operator=(const WavId3Chunk&) = delete;

  // The chunk's tag, in memory and free to change (the file is never
  // written); nullptr when there is no such chunk or it holds no frame.
  TagLib::ID3v2::Tag* tag() const;

private:
  std::unique_ptr<TagLib::FileStream> stream_;
  std::unique_ptr<TagLib::RIFF::WAV::File> wav_;  // reads through stream_
};

}  // namespace tonvik::l3enc
