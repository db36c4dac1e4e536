/*
 * Makes sine tones, stores samples as raw bytes or through libsndfile, and reads a sound file
 * back. Sample vectors are interleaved, so their sizes count the samples of all channels together,
 * while libsndfile's calls here count frames.
 */
#include "tests/l3enc/sound_fixtures.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <stdexcept>

#include "tests/temp_dir.h"

namespace tonvik::test {

std::vector<short> tone(int sampleRate, int channels, double seconds, double hertz) {
  // The cast drops a part frame: 0.5 s at 11025 Hz gives 5512 frames.
  const size_t frames = static_cast<size_t>(seconds * sampleRate);
  std::vector<short> pcm(frames * static_cast<size_t>(channels));
  for (size_t i = 0; i < frames; ++i) {
    const double value = 16384.0 * std::sin(2 * std::numbers::pi * hertz * static_cast<double>(i) / sampleRate);
    for (int c = 0; c < channels; ++c) pcm[i * channels + c] = static_cast<short>(std::lround(value));
  }
  return pcm;
}

std::vector<short> byteSwapped(std::vector<short> pcm) {
  for (short& s : pcm) {
    // Shifting as unsigned keeps a negative sample's sign out of the low byte: 0x8001 becomes
    // 0x0180.
    const auto u = static_cast<unsigned short>(s);
    s = static_cast<short>(static_cast<unsigned short>((u << 8) | (u >> 8)));
  }
  return pcm;
}

void writeWav(const std::string& path, const std::vector<short>& pcm, int channels, int sampleRate,
              int format, const InfoFields& fields) {
  SF_INFO info{};
  info.channels = channels;
  info.samplerate = sampleRate;
  info.format = format;
  // The owner closes the file on a throw too, and on a normal return the WAV is complete for the
  // caller.
  std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> file(sf_open(path.c_str(), SFM_WRITE, &info), sf_close);
  if (!file) throw std::runtime_error("cannot write " + path + ": " + sf_strerror(nullptr));
  // Strings first: libsndfile puts the LIST chunk before the data.
  for (const auto& [which, text] : fields) sf_set_string(file.get(), which, text.c_str());
  const sf_count_t frames = static_cast<sf_count_t>(pcm.size() / static_cast<size_t>(channels));
  if (sf_writef_short(file.get(), pcm.data(), frames) != frames) throw std::runtime_error("short write " + path);
}

std::size_t dataSizeField(const std::string& wavBytes) {
  // The search starts behind the 12 bytes of RIFF, size and WAVE. With the id at 36, the size
  // field lies at 40.
  const std::size_t data = wavBytes.find("data", 12);
  if (data == std::string::npos) throw std::runtime_error("no data chunk in the WAV");
  return data + 4;
}

void writeRaw(const std::string& path, const std::vector<short>& pcm, bool bigEndian) {
  const std::vector<short> bytes = bigEndian ? byteSwapped(pcm) : pcm;
  // The string's length counts bytes, two for each sample.
  WriteFile(path, std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size() * sizeof(short)));
}

std::vector<short> readWavSamples(const std::string& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) return {};
  std::vector<short> samples(static_cast<std::size_t>(info.frames * info.channels));
  sf_readf_short(file, samples.data(), info.frames);
  sf_close(file);
  return samples;
}

}  // namespace tonvik::test
