// libmp3lame set up for l3enc: constant bit rate at the sample rate of the
// input (never resampled), the LAME info frame for exact length and gapless
// playback. The ID3v2 tag is not lame's (see mp3_tag.h). The library
// speaks only through this class: its messages are kept off standard error,
// whose last lines belong to the front end.
#pragma once

#include <lame/lame.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "tools/l3enc/bitrates.h"

namespace tonvik::l3enc {

struct LameCloser {
  void operator()(lame_global_flags* lame) const { lame_close(lame); }
};
using LameHandle = std::unique_ptr<lame_global_flags, LameCloser>;

struct EncoderSetup {
  int channels = 2;      // of the input
  int sampleRate = 44100;
  bool mono = false;     // mono MP3, downmixing stereo input
  int bitrate = 128000;  // asked for, bits per second
  bool crc = false;
};

class Mp3Encoder {
public:
  // Throws Failure when libmp3lame refuses the settings.
  explicit Mp3Encoder(const EncoderSetup& setup);

  MpegVersion version() const { return version_; }
  int bitrate() const { return lame_get_brate(lame_.get()) * 1000; }
  bool monoOutput() const { return lame_get_mode(lame_.get()) == MONO; }
  // Interleaved frames in, MP3 bytes out (valid until the next call).
  std::span<const unsigned char> encode(const short* pcm, size_t frames);
  std::span<const unsigned char> encode(const float* pcm, size_t frames);
  std::span<const unsigned char> flush();

  // The final info frame, to be written over the placeholder that the first
  // encode call put first in the audio, right after the ID3v2 tag.
  std::vector<unsigned char> infoFrame();

private:
  std::span<const unsigned char> result(int bytes);
  void reserveFor(size_t frames);

  LameHandle lame_;
  int channels_;
  MpegVersion version_;
  std::vector<unsigned char> buffer_;
};

}  // namespace tonvik::l3enc
