// libmp3lame set up for l3enc: constant bit rate at the sample rate of the
// input (never resampled), the LAME info frame for exact length and gapless
// playback, and an ID3v2 tag only when there are fields for it. The library
// speaks only through this class: its messages are kept off standard error,
// whose last lines belong to the front end.
#pragma once

#include <lame/lame.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "tools/l3enc/bitrates.h"
#include "tools/l3enc/info_tags.h"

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
  InfoTags tags;
};

class Mp3Encoder {
public:
  // Throws Failure when libmp3lame refuses the settings.
  explicit Mp3Encoder(const EncoderSetup& setup);

  MpegVersion version() const { return version_; }
  int bitrate() const { return lame_get_brate(lame_.get()) * 1000; }
  bool monoOutput() const { return lame_get_mode(lame_.get()) == MONO; }
  // Fields that could not go into the tag, for the user to hear about.
  const std::vector<std::string>& tagNotes() const { return tagNotes_; }

  // The ID3v2 tag that opens the file; empty when there is nothing to tag.
  std::vector<unsigned char> id3v2Tag();

  // Interleaved frames in, MP3 bytes out (valid until the next call).
  std::span<const unsigned char> encode(const short* pcm, size_t frames);
  std::span<const unsigned char> encode(const float* pcm, size_t frames);
  std::span<const unsigned char> flush();

  // The final info frame, to be written over the placeholder that the first
  // encode call put right after the ID3v2 tag.
  std::vector<unsigned char> infoFrame();

private:
  std::span<const unsigned char> result(int bytes);
  void reserveFor(size_t frames);

  LameHandle lame_;
  int channels_;
  MpegVersion version_;
  std::vector<unsigned char> buffer_;
  std::vector<std::string> tagNotes_;
};

}  // namespace tonvik::l3enc
