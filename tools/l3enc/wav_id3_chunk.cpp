#include "tools/l3enc/wav_id3_chunk.h"

#include <unistd.h>

namespace tonvik::l3enc {

// TagLib's WAV reader walks the chunks and parses the tag (both chunk
// names, padding, v2.3 and v2.4 tags) through a stream on a duplicate of
// the input's descriptor: the file already opened and checked to be a
// regular file, not the path again, which could name another file by now.
// The stream closes the duplicate.
WavId3Chunk::WavId3Chunk(int fd) {
  const int copy = ::dup(fd);
  if (copy < 0) return;
  stream_ = std::make_unique<TagLib::FileStream>(copy, true);
  if (!stream_->isOpen()) {
    ::close(copy);
    return;
  }
  wav_ = std::make_unique<TagLib::RIFF::WAV::File>(stream_.get(), false);
}

TagLib::ID3v2::Tag* WavId3Chunk::tag() const {
  if (!wav_ || !wav_->isValid() || !wav_->hasID3v2Tag()) return nullptr;
  TagLib::ID3v2::Tag* tag = wav_->ID3v2Tag();
  return tag && !tag->frameList().isEmpty() ? tag : nullptr;
}

}  // namespace tonvik::l3enc
