#include "tests/proof/reference_sums.h"

#include <zlib.h>

#include <algorithm>

#include <cstdio>
#include <gtest/gtest.h>

#include "sessions/program_output.h"
#include "tests/l3enc/sound_fixtures.h"

namespace tonvik::test {
namespace {

std::uint32_t checksumOf(const std::string& wav, int track, int tracks, const char* version) {
  const ProgramOutput answer =
      RunForOutput("/usr/bin/accuraterip-checksum", {version, wav, std::to_string(track), std::to_string(tracks)});
  EXPECT_TRUE(answer.ran && answer.exitCode == 0) << "accuraterip-checksum: " << answer.error << answer.output;
  return static_cast<std::uint32_t>(std::stoul(answer.output.empty() ? "0" : answer.output, nullptr, 16));
}

std::string hex(std::uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", value);
  return text;
}

}  // namespace

ReferenceTrackSums AccurateRipReference(const std::vector<int16_t>& samples, int track, int tracks,
                                        const std::string& scratch) {
  const std::string wav = scratch + "/reference_" + std::to_string(track) + ".wav";
  writeWav(wav, std::vector<short>(samples.begin(), samples.end()), 2, 44100);
  ReferenceTrackSums sums;
  sums.arV1 = checksumOf(wav, track, tracks, "--accuraterip-v1");
  sums.arV2 = checksumOf(wav, track, tracks, "--accuraterip-v2");
  // No tool of Debian's prints the offset-finding sum.
  sums.frame450 = fixtures::frame450Sum(samples);
  return sums;
}

CtdbReferenceSums CtdbReference(const std::vector<std::vector<int16_t>>& tracks) {
  std::vector<int16_t> disc;
  for (const auto& track : tracks) disc.insert(disc.end(), track.begin(), track.end());
  // The whole disc less its first ten sectors and its last ten and the odd
  // sectors beyond a multiple of ten, as CUETools counts it.
  const std::size_t sectors = disc.size() / (2 * 588);
  const std::size_t first = 10 * 588 * 2;
  const std::size_t end = disc.size() - (10 + sectors % 10) * 588 * 2;
  const auto crcOf = [&](std::size_t from, std::size_t to) {
    if (to <= from) return std::uint32_t{0};
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(disc.data() + from),
                            static_cast<uInt>((to - from) * 2));
    return static_cast<std::uint32_t>(crc);
  };
  CtdbReferenceSums sums;
  sums.disc = crcOf(first, end);
  std::size_t start = 0;
  for (const auto& track : tracks) {
    sums.tracks.push_back(crcOf(std::max(start, first), std::min(start + track.size(), end)));
    start += track.size();
  }
  return sums;
}

std::string CtdbAnswer(const CtdbReferenceSums& sums, int confidence, const std::string& toc) {
  std::string trackCrcs;
  for (const std::uint32_t crc : sums.tracks) trackCrcs += (trackCrcs.empty() ? "" : " ") + hex(crc);
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
         "<ctdb xmlns=\"http://db.cuetools.net/ns/mmd-1.0#\" xmlns:ext=\"http://db.cuetools.net/ns/ext-1.0#\">\n"
         "  <entry confidence=\"" + std::to_string(confidence) + "\" crc32=\"" + hex(sums.disc) +
         "\" hasparity=\"\" id=\"4711\" npar=\"8\" stride=\"5880\" toc=\"" + toc + "\" trackcrcs=\"" + trackCrcs +
         "\"/>\n"
         "</ctdb>\n";
}

}  // namespace tonvik::test
