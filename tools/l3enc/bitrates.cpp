/*
 * Picks Layer III rates by looking them up in fixed kbps tables, with no state kept between calls.
 * A sample rate gives the MPEG version, and that version selects the table from which a requested
 * bit rate is replaced.
 */
#include "tools/l3enc/bitrates.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace tonvik::l3enc {

namespace {

constexpr std::array<int, 14> kMpeg1Kbps = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
// Keep this table and the next ascending: nearestBitrate settles a tie by keeping the earlier
// entry.
constexpr std::array<int, 14> kMpeg2Kbps = {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
// libmp3lame stops MPEG-2.5 at 64 kbps, and this has to say what it will do.
constexpr std::array<int, 8> kMpeg25Kbps = {8, 16, 24, 32, 40, 48, 56, 64};

}  // namespace

bool isMpeg1Bitrate(int bitsPerSecond) {
  // Without the remainder test, 128500 would divide down to 128 and pass.
  return bitsPerSecond % 1000 == 0 &&
         std::find(kMpeg1Kbps.begin(), kMpeg1Kbps.end(), bitsPerSecond / 1000) != kMpeg1Kbps.end();
}

MpegVersion versionForSampleRate(int hertz) {
  switch (hertz) {
    case 32000: case 44100: case 48000: return MpegVersion::Mpeg1;
    case 16000: case 22050: case 24000: return MpegVersion::Mpeg2;
    case 8000: case 11025: case 12000: return MpegVersion::Mpeg25;
    default: return MpegVersion::None;
  }
}

int nearestBitrate(MpegVersion version, int bitsPerSecond) {
  // None passes through unchanged too, so a result is not proof of an allowed rate.
  if (version != MpegVersion::Mpeg2 && version != MpegVersion::Mpeg25) return bitsPerSecond;
  const int kbps = bitsPerSecond / 1000;
  auto nearest = [kbps](const auto& table) {
    // On a tie the lower rate wins: it never makes the file larger than asked.
    int best = table.front();
    for (int candidate : table) {
      // Strictly less, so 72 kbps for MPEG-2, 8 away from both 64 and 80, stays at 64.
      if (std::abs(candidate - kbps) < std::abs(best - kbps)) best = candidate;
    }
    return best * 1000;
  };
  return version == MpegVersion::Mpeg2 ? nearest(kMpeg2Kbps) : nearest(kMpeg25Kbps);
}

const char* versionName(MpegVersion version) {
  switch (version) {
    case MpegVersion::Mpeg1: return "MPEG-1";
    case MpegVersion::Mpeg2: return "MPEG-2";
    case MpegVersion::Mpeg25: return "MPEG-2.5";
    case MpegVersion::None: break;
  }
  return "none";
}

}  // namespace tonvik::l3enc
