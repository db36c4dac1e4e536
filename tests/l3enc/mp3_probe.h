// What an MP3 that l3enc wrote really holds, read back with libmpg123: every
// frame header, the decoded sound (with the encoder's delay and padding
// removed, as the info frame asks) and the ID3v2 text fields.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace tonvik::test {

struct FrameHeader {
  int version = -1;  // 0 MPEG-1, 1 MPEG-2, 2 MPEG-2.5 (enum mpg123_version)
  int layer = 0;
  long sampleRate = 0;
  int kbps = 0;
  bool crc = false;
};

struct Mp3Contents {
  bool valid = false;
  std::vector<FrameHeader> frames;
  int channels = 0;
  long sampleRate = 0;
  std::vector<short> pcm;  // interleaved
  bool hasId3v2 = false;
  // ID3v2 frame id ("TIT2", "TRCK", "COMM", ...) to its text in UTF-8.
  std::map<std::string, std::string> id3;

  long long framesPerChannel() const { return channels ? static_cast<long long>(pcm.size()) / channels : 0; }
};

Mp3Contents probeMp3(const std::string& path);

// Power of the signal at hertz over the power at a frequency well away
// from it, in one channel: large for a clean tone, near 1 for noise.
double toneContrast(const std::vector<short>& pcm, int channels, int channel, long sampleRate,
                    double hertz);

}  // namespace tonvik::test
