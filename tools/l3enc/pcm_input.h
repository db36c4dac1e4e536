// The sound l3enc encodes: a RIFF WAVE file read through libsndfile, or raw
// 16-bit little-endian PCM. The file's first bytes decide, so a WAV given
// without -wav is still read as WAV instead of its header being encoded as
// sound. Opening checks everything that can be checked before a byte of
// output exists (an input without a single sample frame is refused);
// reading hands out interleaved frames, and at the end checks that all the
// sound the file held when opened came.
#pragma once

#include <sndfile.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "base/unique_fd.h"
#include "tools/l3enc/info_tags.h"
#include "tools/l3enc/input_io.h"

namespace tonvik::l3enc {

struct SndfileCloser {
  void operator()(SNDFILE* file) const { sf_close(file); }
};
using SndfileHandle = std::unique_ptr<SNDFILE, SndfileCloser>;

struct InputRequest {
  std::string path;
  bool requireWav = false;  // -wav
  bool mono = false;        // -mod 2: a raw input has one channel
  bool swap = false;        // -tfs
};

class PcmInput {
public:
  // Throws Failure naming the file when it cannot be read as asked.
  explicit PcmInput(const InputRequest& request);

  int channels() const { return info_.channels; }
  int sampleRate() const { return info_.samplerate; }
  long long frames() const { return info_.frames; }
  bool isWav() const { return isWav_; }
  // 16-bit sources are read as such, everything else as float in [-1, 1]:
  // libmp3lame takes both, and 16-bit data then goes through unscaled.
  // Float samples beyond full scale come out clipped to it, NaN as 0.
  bool isInt16() const { return isInt16_; }
  const struct stat& identity() const { return stat_; }
  const InfoTags& tags() const { return tags_; }
  // The input, open for reading, for the readers of its other chunks (the
  // ID3 chunk); they must read by position, as everything here does.
  int descriptor() const { return fd_.get(); }
  // What the user should hear about the input that does not stop the run.
  const std::vector<std::string>& notes() const { return notes_; }

  // Interleaved frames into buffer; returns how many, 0 at the end.
  // Throws Failure on a read error.
  size_t read(short* buffer, size_t frames);
  size_t read(float* buffer, size_t frames);

  // After read() has returned 0: throws Failure when fewer frames came than
  // the file held when it was opened, or the file has been truncated
  // since.
  void checkReadWhole() const;

private:
  void checkRead(sf_count_t got);

  std::string path_;
  UniqueFd fd_;
  std::unique_ptr<InputIo> io_;  // outlives file_, which reads through it
  SndfileHandle file_;
  SF_INFO info_{};
  struct stat stat_{};
  bool isWav_ = false;
  bool isInt16_ = false;
  bool swap_ = false;
  long long framesRead_ = 0;
  InfoTags tags_;
  std::vector<std::string> notes_;
};

}  // namespace tonvik::l3enc
