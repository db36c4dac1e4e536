// Where a grabbed track goes and how it gets there: the final name
// PREFIX_0N.wav below track 10, PREFIX_N.wav from 10 (.raw for raw output),
// written first as NAME.part (shortened as l3enc does when that is too long
// a name) and renamed only when the whole track is in it and on disk. The
// part file is created afresh, never opened through a link, and removed on
// any failure and, through the stop handlers, when the process is told to
// stop. A track name too long for the file system fails before the grab.
// A WAV carries its tags twice: LIST/INFO in the header, for every WAV
// reader, and an ID3v2 tag in an "ID3 " chunk after the audio, for those
// (Picard, beets, l3enc) that read MusicBrainz IDs.
#pragma once

#include "base/unique_fd.h"
#include "tools/leech/handles.h"
#include "tools/leech/track_tags.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace leech {

std::string trackFileName(const std::string& prefix, int track, bool raw);

class TrackFile {
 public:
  // 44.1 kHz 16-bit stereo: a WAV with the tags (none when tags is empty),
  // or headerless little-endian PCM without them. Nothing, with error set and no part file left, when
  // it cannot be created or its header cannot be written.
  static std::unique_ptr<TrackFile> create(const std::string& finalName, bool raw,
                                           const TrackTags& tags, std::string& error);
  ~TrackFile();  // removes the part file unless commit() succeeded

  bool write(const int16_t* samples, long frames, std::string& error);
  // Closes the part file, adds the ID3 chunk, flushes it to disk and
  // renames it to the final name.
  bool commit(std::string& error);

  const std::string& finalName() const { return finalName_; }

 private:
  TrackFile(std::string finalName, tonvik::UniqueFd fd, SndfileHandle file, std::string id3Tag);
  bool flush(std::string& error);

  std::string finalName_;
  std::string partName_;
  // libsndfile writes through this descriptor without owning it, so that it
  // stays open for the fsync after libsndfile's last header update.
  tonvik::UniqueFd fd_;
  SndfileHandle file_;
  std::string id3Tag_;  // rendered before the grab; empty for none
  // libsndfile writes straight through; a second of audio per write keeps
  // the grab from making one system call per sector.
  std::vector<int16_t> pending_;
  bool committed_ = false;
};

}  // namespace leech
