// Where a grabbed track goes and how it gets there: the final name
// PREFIX_0N.wav below track 10, PREFIX_N.wav from 10 (.raw for raw output),
// written first as NAME.part and renamed only when the whole track is in it.
// The part file is removed on any failure and, through the stop handlers,
// when the process is told to stop.
#pragma once

#include "tools/leech/handles.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace leech {

std::string trackFileName(const std::string& prefix, int track, bool raw);

struct TrackTags {
  std::string title, artist, album, trackNumber;
};

class TrackFile {
 public:
  // 44.1 kHz 16-bit stereo: a WAV with LIST/INFO tags, or headerless
  // little-endian PCM. Nothing, with error set, when the part file cannot
  // be created.
  static std::unique_ptr<TrackFile> create(const std::string& finalName, bool raw,
                                           const TrackTags& tags, std::string& error);
  ~TrackFile();  // removes the part file unless commit() succeeded

  bool write(const int16_t* samples, long frames, std::string& error);
  // Closes the part file and renames it to the final name.
  bool commit(std::string& error);

  const std::string& finalName() const { return finalName_; }

 private:
  TrackFile(std::string finalName, SndfileHandle file);
  bool flush(std::string& error);

  std::string finalName_;
  std::string partName_;
  SndfileHandle file_;
  // libsndfile writes straight through; a second of audio per write keeps
  // the grab from making one system call per sector.
  std::vector<int16_t> pending_;
  bool committed_ = false;
};

}  // namespace leech
