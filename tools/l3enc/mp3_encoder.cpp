#include "tools/l3enc/mp3_encoder.h"

#include <cstdarg>
#include <cstdio>
#include <limits>

#include "tools/l3enc/failure.h"

namespace tonvik::l3enc {

namespace {

// libmp3lame prints its remarks to standard error by default; the front end
// judges the run by that stream's last lines, so they go nowhere.
void quiet(const char*, va_list) {}

}  // namespace

Mp3Encoder::Mp3Encoder(const EncoderSetup& setup)
    : lame_(lame_init()), channels_(setup.channels), version_(versionForSampleRate(setup.sampleRate)) {
  if (!lame_) throw Failure("libmp3lame: cannot start the encoder (out of memory)");
  lame_global_flags* lame = lame_.get();
  lame_set_errorf(lame, quiet);
  lame_set_debugf(lame, quiet);
  lame_set_msgf(lame, quiet);

  lame_set_num_channels(lame, setup.channels);
  lame_set_in_samplerate(lame, setup.sampleRate);
  // Left to itself LAME lowers the sample rate at low bit rates; the rate
  // and the frame layout would then no longer be the ones asked for.
  lame_set_out_samplerate(lame, setup.sampleRate);
  lame_set_VBR(lame, vbr_off);
  lame_set_brate(lame, nearestBitrate(version_, setup.bitrate) / 1000);
  lame_set_mode(lame, (setup.mono || setup.channels == 1) ? MONO : JOINT_STEREO);
  lame_set_error_protection(lame, setup.crc ? 1 : 0);
  lame_set_bWriteVbrTag(lame, 1);
  // The tag is made with TagLib and written by the run, so that the info
  // frame's place is known; lame writes none of its own.
  lame_set_write_id3tag_automatic(lame, 0);

  if (lame_init_params(lame) < 0) {
    throw Failure("libmp3lame refuses " + std::to_string(setup.sampleRate) + " Hz, " +
                  std::to_string(setup.channels) + " channel(s) at " +
                  std::to_string(setup.bitrate) + " bit/s");
  }
}

void Mp3Encoder::reserveFor(size_t frames) {
  // The bound that lame.h gives for one call: 1.25 x samples + 7200.
  const size_t needed = frames + frames / 4 + 7200;
  if (buffer_.size() < needed) buffer_.resize(needed);
}

std::span<const unsigned char> Mp3Encoder::result(int bytes) {
  if (bytes < 0) throw Failure("libmp3lame: encoding failed (error " + std::to_string(bytes) + ")");
  return {buffer_.data(), static_cast<size_t>(bytes)};
}

std::span<const unsigned char> Mp3Encoder::encode(const short* pcm, size_t frames) {
  reserveFor(frames);
  const int n = static_cast<int>(frames), size = static_cast<int>(buffer_.size());
  // The interleaved entry points assume two channels; mono data is its own
  // left channel.
  return result(channels_ == 2
                    ? lame_encode_buffer_interleaved(lame_.get(), const_cast<short*>(pcm), n, buffer_.data(), size)
                    : lame_encode_buffer(lame_.get(), pcm, pcm, n, buffer_.data(), size));
}

std::span<const unsigned char> Mp3Encoder::encode(const float* pcm, size_t frames) {
  reserveFor(frames);
  const int n = static_cast<int>(frames), size = static_cast<int>(buffer_.size());
  return result(channels_ == 2
                    ? lame_encode_buffer_interleaved_ieee_float(lame_.get(), pcm, n, buffer_.data(), size)
                    : lame_encode_buffer_ieee_float(lame_.get(), pcm, pcm, n, buffer_.data(), size));
}

std::span<const unsigned char> Mp3Encoder::flush() {
  reserveFor(0);
  return result(lame_encode_flush(lame_.get(), buffer_.data(), static_cast<int>(buffer_.size())));
}

std::vector<unsigned char> Mp3Encoder::infoFrame() {
  std::vector<unsigned char> frame(lame_get_lametag_frame(lame_.get(), nullptr, 0));
  if (!frame.empty()) frame.resize(lame_get_lametag_frame(lame_.get(), frame.data(), frame.size()));
  return frame;
}

}  // namespace tonvik::l3enc
