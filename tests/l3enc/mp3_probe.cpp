/*
 * Decodes an MP3 with libmpg123 into frame headers, interleaved 16-bit samples and ID3v2 text, and
 * measures how far a tone stands out in such samples. probeMp3 opens the file twice, because
 * walking the headers uses up the first handle's position in the stream. It sets valid only once
 * both passes have reached the end of the stream, so a result from an early return may be partly
 * filled and valid must be checked first.
 */
#include "tests/l3enc/mp3_probe.h"

#include <mpg123.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace tonvik::test {

namespace {

struct Mpg123Closer {
  void operator()(mpg123_handle* handle) const {
    mpg123_close(handle);
    mpg123_delete(handle);
  }
};
using Mpg123Handle = std::unique_ptr<mpg123_handle, Mpg123Closer>;

Mpg123Handle openMp3(const std::string& path) {
  Mpg123Handle handle(mpg123_new(nullptr, nullptr));
  if (!handle) return nullptr;
  // Gapless decoding trims the encoder's delay and padding when the info frame gives them, so
  // lengths compare with the input's.
  mpg123_param(handle.get(), MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0);
  if (mpg123_open(handle.get(), path.c_str()) != MPG123_OK) return nullptr;
  return handle;
}

// Goertzel's recurrence gives the squared magnitude at one frequency without a full transform. It
// grows with length and loudness, so only ratios over the same samples mean much.
double goertzelPower(const std::vector<short>& pcm, int channels, int channel, long rate, double hertz) {
  const double coefficient = 2 * std::cos(2 * std::numbers::pi * hertz / static_cast<double>(rate));
  double s1 = 0, s2 = 0;
  for (size_t i = static_cast<size_t>(channel); i < pcm.size(); i += static_cast<size_t>(channels)) {
    const double s0 = pcm[i] + coefficient * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return s1 * s1 + s2 * s2 - coefficient * s1 * s2;
}

}  // namespace

Mp3Contents probeMp3(const std::string& path) {
  Mp3Contents contents;
  // Pass one: the headers of every audio frame.
  {
    Mpg123Handle handle = openMp3(path);
    if (!handle) return contents;
    int rc;
    while ((rc = mpg123_framebyframe_next(handle.get())) == MPG123_OK || rc == MPG123_NEW_FORMAT) {
      mpg123_frameinfo2 info{};
      if (mpg123_info2(handle.get(), &info) != MPG123_OK) return contents;
      contents.frames.push_back(
          {info.version, info.layer, info.rate, info.bitrate, (info.flags & MPG123_CRC) != 0});
    }
    if (rc != MPG123_DONE) return contents;
  }
  // Pass two: the sound and the tag.
  Mpg123Handle handle = openMp3(path);
  if (!handle) return contents;
  long rate = 0;
  int channels = 0, encoding = 0;
  if (mpg123_getformat(handle.get(), &rate, &channels, &encoding) != MPG123_OK ||
      encoding != MPG123_ENC_SIGNED_16) {
    return contents;
  }
  contents.sampleRate = rate;
  contents.channels = channels;
  unsigned char buffer[16384];
  size_t got = 0;
  int rc;
  do {
    rc = mpg123_read(handle.get(), buffer, sizeof buffer, &got);
    const auto* samples = reinterpret_cast<const short*>(buffer);
    // Samples are kept before rc is looked at, since the last read may bring data along with
    // MPG123_DONE. got counts bytes: a full buffer is 8192 samples.
    contents.pcm.insert(contents.pcm.end(), samples, samples + got / sizeof(short));
  } while (rc == MPG123_OK || rc == MPG123_NEW_FORMAT);
  if (rc != MPG123_DONE) return contents;

  mpg123_id3v1* v1 = nullptr;
  mpg123_id3v2* v2 = nullptr;
  if ((mpg123_meta_check(handle.get()) & MPG123_ID3) && mpg123_id3(handle.get(), &v1, &v2) == MPG123_OK && v2) {
    contents.hasId3v2 = true;
    for (size_t i = 0; i < v2->texts; ++i) {
      const mpg123_text& text = v2->text[i];
      // The id is four characters with no terminator, hence the explicit length. A repeated id
      // keeps its last text.
      contents.id3[std::string(text.id, 4)] = text.text.fill ? text.text.p : "";
    }
    for (size_t i = 0; i < v2->comments; ++i) {
      const mpg123_text& text = v2->comment_list[i];
      contents.id3["COMM"] = text.text.fill ? text.text.p : "";
    }
  }
  contents.valid = true;
  return contents;
}

double toneContrast(const std::vector<short>& pcm, int channels, int channel, long sampleRate,
                    double hertz) {
  // 2.7 is no whole multiple, so harmonics miss the reference: 1000 Hz is held against 2700 Hz.
  // The floor of 1.0 makes silence give 0 rather than divide by zero.
  const double away = goertzelPower(pcm, channels, channel, sampleRate, hertz * 2.7);
  return goertzelPower(pcm, channels, channel, sampleRate, hertz) / std::max(away, 1.0);
}

}  // namespace tonvik::test
