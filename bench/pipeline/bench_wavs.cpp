/*
 * Synthesizes a batch of WAVs of equal length. The frame count is worked out once, and each file
 * then gets a header computed from it, followed by samples streamed out in blocks. Only the
 * detuning, taken from the file's number, differs between files, so the same arguments give the
 * same sounds again.
 */
#include "bench/pipeline/bench_wavs.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <stdexcept>

namespace tonvik::bench {
namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr int kBytesPerFrame = kChannels * 2;

// Lowest byte first, as RIFF wants: 44100 (0xAC44) in 4 bytes is 44 AC 00 00.
void putLe(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

std::string header(std::uint32_t dataBytes) {
  std::string h = "RIFF";
  // The RIFF size leaves out its own 8 bytes: 44 header bytes less 8 is 36, plus the samples.
  putLe(h, 36 + dataBytes, 4);
  h += "WAVEfmt ";
  putLe(h, 16, 4);
  putLe(h, 1, 2);  // PCM
  putLe(h, kChannels, 2);
  putLe(h, kRate, 4);
  putLe(h, kRate * kBytesPerFrame, 4);
  putLe(h, kBytesPerFrame, 2);
  putLe(h, 16, 2);
  h += "data";
  putLe(h, dataBytes, 4);
  return h;
}

void writeOne(const std::string& path, long frames, double detuneHz) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << header(static_cast<std::uint32_t>(frames * kBytesPerFrame));
  constexpr double twoPi = 2 * std::numbers::pi;
  std::string block;
  for (long i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / kRate;
    // The two amplitudes add up to at most 12000, well inside the 16-bit range, so the casts below
    // cannot overflow.
    const double left = 9000 * std::sin(twoPi * (440 + detuneHz + 200 * std::sin(t / 3)) * t) +
                        3000 * std::sin(twoPi * 3100 * t);
    const double right = 9000 * std::sin(twoPi * (660 + detuneHz) * t) +
                         3000 * std::sin(twoPi * (5000 + 900 * std::sin(t)) * t);
    putLe(block, static_cast<std::uint16_t>(static_cast<std::int16_t>(left)), 2);
    putLe(block, static_cast<std::uint16_t>(static_cast<std::int16_t>(right)), 2);
    // At 4 bytes a frame the block is written out every 16384 frames, which bounds memory for long
    // files.
    if (block.size() >= 1 << 16) {
      out << block;
      block.clear();
    }
  }
  out << block;
  // Closed before the test so that a failure in flushing the last bytes is seen too.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace

std::vector<std::string> WriteBenchWavs(const std::string& dir, const std::string& prefix, int count,
                                        double seconds) {
  std::vector<std::string> paths;
  // 1.5 seconds gives 66150 frames, or 264600 bytes of samples.
  const long frames = std::lround(seconds * kRate);
  for (int n = 1; n <= count; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "_%03d.wav", n);
    paths.push_back(dir + "/" + prefix + name);
    writeOne(paths.back(), frames, 7.0 * n);
  }
  return paths;
}

}  // namespace tonvik::bench
