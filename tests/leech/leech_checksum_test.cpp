// The sums a grab prints, checked against what others compute: AccurateRip
// v1 and v2 by whipper's accuraterip-checksum over the grabbed WAV, CRC32
// and the CTDB piece by zlib over the expected bytes, frame 450 by the
// database's definition written out here. The grabs cover the disc's first
// and last track, a one-track disc, tracks of odd lengths, a disc ending in
// a data track (its last audio track counts as last) and read offsets that
// reach into the neighbouring tracks and past the disc's ends; the grabbed
// bytes must be the reference audio shifted by the offset.
#include "leech_run.h"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <zlib.h>

#include <cstdio>
#include <regex>

namespace leechtest {
namespace {

const char* kAccurateRipChecksum = "/usr/bin/accuraterip-checksum";
constexpr long kSamplesPerSector = 588;

struct SumsCase {
  const char* file;
  fixtures::ImageSpec (*image)();
  int track;
  int offset;
};

void PrintTo(const SumsCase& c, std::ostream* os) {
  *os << c.file << " track " << c.track << " at " << c.offset;
}

std::vector<int16_t> wavSamples(const std::string& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) return {};
  std::vector<int16_t> samples(static_cast<size_t>(info.frames * info.channels));
  sf_readf_short(file, samples.data(), info.frames);
  sf_close(file);
  return samples;
}

// The words after "track N: checksums: ", by name.
std::map<std::string, std::string> printedSums(const std::string& out, int track) {
  const std::string prefix = "track " + std::to_string(track) + ": checksums: ";
  std::map<std::string, std::string> sums;
  for (const std::string& line : lines(out)) {
    if (line.rfind(prefix, 0) != 0) continue;
    std::istringstream words(line.substr(prefix.size()));
    for (std::string name, value; words >> name >> value;) sums[name] = value;
  }
  return sums;
}

std::string hex8(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08x", value);
  return text;
}

std::string accurateRipChecksum(const std::string& version, const std::string& wav, int track,
                                int tracks) {
  const LeechRun run = runTool({kAccurateRipChecksum, "--accuraterip-" + version, wav,
                                std::to_string(track), std::to_string(tracks)});
  EXPECT_EQ(run.exitCode, 0) << kAccurateRipChecksum
                             << " failed (whipper, from scripts/install-deps): " << run.err;
  std::string value = run.out.substr(0, run.out.find('\n'));
  for (char& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return value;
}

uint32_t crcOf(const std::string& bytes) {
  return static_cast<uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

int audioTracks(const fixtures::ImageSpec& image) {
  int count = 0;
  for (const fixtures::TrackSpec& track : image.tracks) count += track.audio ? 1 : 0;
  return count;
}

// CUETools' range: the audio from track 1 to the end of the last audio
// track, less 10 sectors in front and 10 + (its length mod 10) behind; the
// part of it in this track's bytes.
std::string ctdbPiece(const fixtures::ImageSpec& image, int track, const std::string& bytes) {
  long audioEnd = 0;
  for (int n = 1; n <= static_cast<int>(image.tracks.size()); ++n)
    if (image.tracks[static_cast<size_t>(n - 1)].audio)
      audioEnd = image.trackStart(n) + image.tracks[static_cast<size_t>(n - 1)].sectors;
  const long rangeBegin = 10 * kSamplesPerSector * 4;
  const long rangeEnd = (audioEnd - 10 - audioEnd % 10) * kSamplesPerSector * 4;
  const long trackBegin = image.trackStart(track) * kSamplesPerSector * 4;
  const long from = std::clamp(rangeBegin - trackBegin, 0L, static_cast<long>(bytes.size()));
  const long to = std::clamp(rangeEnd - trackBegin, from, static_cast<long>(bytes.size()));
  return bytes.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
}

std::string frame450(const std::vector<int16_t>& samples) {
  if (samples.size() < 451 * kSamplesPerSector * 2) return "-";
  return hex8(fixtures::frame450Sum(samples));
}

class GrabSums : public testing::TestWithParam<SumsCase> {};

TEST_P(GrabSums, AgreeWithTheIndependentSumsOfTheShiftedReference) {
  const SumsCase& c = GetParam();
  const fixtures::ImageSpec image = c.image();
  const std::string out = freshDir();
  const LeechRun run = runLeech({proofImageDir() + c.file, "t", std::to_string(c.track),
                                 out + "Track", "--read-offset", std::to_string(c.offset)});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  char name[32];
  std::snprintf(name, sizeof name, "Track_%02d.wav", c.track);
  const std::string wav = out + name;

  const std::vector<int16_t> expected = fixtures::shiftedTrackSamples(image, c.track, c.offset);
  ASSERT_TRUE(wavSamples(wav) == expected) << "the grabbed audio is not the reference shifted by "
                                           << c.offset;

  // The audio track's place among the disc's audio tracks, as the tool
  // takes it: a data track is no track to it.
  int audioNumber = 0;
  for (int n = 1; n <= c.track; ++n) audioNumber += image.tracks[static_cast<size_t>(n - 1)].audio;
  const int total = audioTracks(image);
  const std::string bytes = littleEndianBytes(expected);
  const std::map<std::string, std::string> sums = printedSums(run.out, c.track);
  EXPECT_EQ(sums.at("arv1"), accurateRipChecksum("v1", wav, audioNumber, total));
  EXPECT_EQ(sums.at("arv2"), accurateRipChecksum("v2", wav, audioNumber, total));
  EXPECT_EQ(sums.at("crc32"), hex8(crcOf(bytes)));
  const std::string piece = ctdbPiece(image, c.track, bytes);
  EXPECT_EQ(sums.at("ctdb"), hex8(piece.empty() ? 0 : crcOf(piece)) + "/" + std::to_string(piece.size()));
  EXPECT_EQ(sums.at("frame450"), frame450(expected));
}

INSTANTIATE_TEST_SUITE_P(
    Tracks, GrabSums,
    testing::Values(
        // first, middle and last track, odd lengths, frame 450 on each
        SumsCase{"long.cue", fixtures::longImage, 1, 0},
        SumsCase{"long.cue", fixtures::longImage, 2, 0},
        SumsCase{"long.cue", fixtures::longImage, 3, 0},
        // one track: first and last at once
        SumsCase{"single.cue", fixtures::singleImage, 1, 0},
        // a data track last: track 2 is the last audio track
        SumsCase{"mixed.cue", fixtures::mixedImage, 1, 0},
        SumsCase{"mixed.cue", fixtures::mixedImage, 2, 0},
        // offsets: silence before the disc, the neighbours' sectors, silence past the end
        SumsCase{"long.cue", fixtures::longImage, 1, -12},
        SumsCase{"long.cue", fixtures::longImage, 1, 6},
        SumsCase{"long.cue", fixtures::longImage, 2, -12},
        SumsCase{"long.cue", fixtures::longImage, 2, 6},
        SumsCase{"long.cue", fixtures::longImage, 2, 667},
        SumsCase{"long.cue", fixtures::longImage, 3, 667},
        SumsCase{"long.cue", fixtures::longImage, 3, -5880},
        SumsCase{"single.cue", fixtures::singleImage, 1, 5880},
        // the last audio track before a data track reads silence, not data
        SumsCase{"mixed.cue", fixtures::mixedImage, 2, 667},
        // the other images: tracks too short for frame 450, eleven of one second
        SumsCase{"tones.cue", fixtures::tonesImage, 1, 0},
        SumsCase{"tones.cue", fixtures::tonesImage, 2, 0},
        SumsCase{"tones.cue", fixtures::tonesImage, 3, 0},
        SumsCase{"eleven.cue", fixtures::elevenImage, 1, 0},
        SumsCase{"eleven.cue", fixtures::elevenImage, 6, -12},
        SumsCase{"eleven.cue", fixtures::elevenImage, 11, 0},
        // a drive of offset +667, corrected
        SumsCase{"drive667.cue", fixtures::drive667Image, 1, 667},
        SumsCase{"drive667.cue", fixtures::drive667Image, 2, 667}),
    [](const auto& info) {
      std::string name = std::string(info.param.file) + "_" + std::to_string(info.param.track) + "_" +
                         (info.param.offset < 0 ? "minus" : "plus") +
                         std::to_string(std::abs(info.param.offset));
      for (char& ch : name) if (ch == '.') ch = '_';
      return name;
    });

// The two lines come right after the done line, in their fixed form, and
// raw output prints the same sums as the WAV of the same audio.
TEST(GrabSums, FollowTheDoneLineAndAreTheSameForRawOutput) {
  const std::string out = freshDir();
  const LeechRun wav = runLeech({proofImageDir() + "long.cue", "t", "2", out + "W", "--read-offset", "+6"});
  const LeechRun raw =
      runLeech({proofImageDir() + "long.cue", "t", "2", out + "R", "-Fraw", "--read-offset", "+6"});
  ASSERT_EQ(wav.exitCode, 0) << wav.err;
  ASSERT_EQ(raw.exitCode, 0) << raw.err;
  EXPECT_EQ(readBytes(out + "R_02.raw"),
            littleEndianBytes(fixtures::shiftedTrackSamples(fixtures::longImage(), 2, 6)));
  for (const LeechRun* run : {&wav, &raw}) {
    const std::vector<std::string> all = lines(run->out);
    ASSERT_GE(all.size(), 3u);
    const size_t n = all.size();
    EXPECT_EQ(all[n - 3].rfind("track 2: done, ", 0), 0u) << run->out;
    EXPECT_TRUE(std::regex_match(all[n - 2], std::regex("track 2: paranoia: reads [1-9][0-9]* verifies [0-9]+ "
                                                        "jitter 0 fixups 0 skips 0")))
        << all[n - 2];
    EXPECT_TRUE(std::regex_match(all[n - 1], std::regex("track 2: checksums: arv1 [0-9a-f]{8} arv2 [0-9a-f]{8} "
                                                        "crc32 [0-9a-f]{8} ctdb [0-9a-f]{8}/[0-9]+ "
                                                        "frame450 [0-9a-f]{8}")))
        << all[n - 1];
  }
  EXPECT_EQ(lines(wav.out).back(), lines(raw.out).back());
}

}  // namespace
}  // namespace leechtest
