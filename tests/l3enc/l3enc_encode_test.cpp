// l3enc on good inputs: the built binary encodes generated tones, and the
// MP3s are decoded again to check what a player would get.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "outside/encoder_interface.h"
#include "tests/l3enc/l3enc_outcome.h"
#include "tests/l3enc/mp3_probe.h"
#include "tests/l3enc/run_l3enc.h"
#include "tests/l3enc/sound_fixtures.h"
#include "tests/temp_dir.h"

namespace tonvik::test {
namespace {

// Gives 66150 sample frames at 44100 Hz and 72000 at 48000 Hz.
constexpr double kSeconds = 1.5;
// The numbers that FrameHeader::version is compared with.
constexpr int kMpeg1 = 0, kMpeg2 = 1, kMpeg25 = 2;

// Every frame of the file says Layer III, this version, rate and bit rate,
// and carries a CRC exactly when one was asked for.
void expectFrames(const Mp3Contents& mp3, int version, long rate, int kbps, bool crc) {
  // Without this, a file with no frames would pass, as the loop would find nothing wrong.
  ASSERT_FALSE(mp3.frames.empty());
  int wrong = 0;
  for (const FrameHeader& frame : mp3.frames) {
    if (frame.layer != 3 || frame.version != version || frame.sampleRate != rate || frame.kbps != kbps ||
        frame.crc != crc) {
      // Only the first wrong frame is printed in full; the count after the loop covers the rest.
      if (++wrong == 1) {
        ADD_FAILURE() << "frame: layer " << frame.layer << ", version " << frame.version << ", " << frame.sampleRate
                      << " Hz, " << frame.kbps << " kbps, crc " << frame.crc;
      }
    }
  }
  EXPECT_EQ(wrong, 0) << "of " << mp3.frames.size() << " frames";
}

// One frame of Layer III: 1152 samples in MPEG-1, 576 in MPEG-2 and 2.5.
void expectLength(const Mp3Contents& mp3, long long inputFrames, int version) {
  // The decoded length may miss the input's by one frame either way: for 66150 sample frames in
  // MPEG-1, anything from 64998 to 67302 passes.
  const long long frame = version == kMpeg1 ? 1152 : 576;
  EXPECT_LE(std::llabs(mp3.framesPerChannel() - inputFrames), frame)
      << "decoded " << mp3.framesPerChannel() << " frames of " << inputFrames;
}

// Each channel is measured on its own, so one that lost the tone cannot hide behind the other.
void expectTone(const Mp3Contents& mp3) {
  for (int c = 0; c < mp3.channels; ++c) {
    EXPECT_GT(toneContrast(mp3.pcm, mp3.channels, c, mp3.sampleRate, kToneHertz), 1000.0)
        << "channel " << c << " does not carry the input's tone";
  }
}

// One run of l3enc: how to make its input, the command line, and what the MP3 must then contain.
// The fields after `args` describe the expected output, apart from inputFrames, which is the
// length of the input per channel.
struct EncodeCase {
  const char* name;
  // Writes the input into the directory and returns its file name.
  std::function<std::string(const std::string& dir)> makeInput;
  std::vector<std::string> args;  // "IN" and "OUT" stand for the two files
  long inputFrames;
  long rate;
  // Of the MP3, not of the input: WavStereoToMono writes two channels and expects one.
  int channels;
  // In thousands, while -br takes bits per second: "-br 128000" must give 128.
  int kbps;
  bool crc;
};

// Returns the name without the directory, which the caller puts in front. `format` is libsndfile's
// container and sample type combined, so one helper serves the 8-bit, 24-bit, float and extensible
// inputs too.
std::string wav(const std::string& dir, int channels, int rate, int format) {
  writeWav(dir + "in.wav", tone(rate, channels, kSeconds), channels, rate, format);
  return "in.wav";
}

// Raw samples carry no header, so nothing in the file states the rate, channels or byte order. The
// tone is made at 44100 Hz, the rate that the raw cases expect back, and mono or swapped input
// needs "-mod 2" or "-tfs" on the command line.
std::string raw(const std::string& dir, int channels, bool bigEndian) {
  writeRaw(dir + "in.pcm", tone(44100, channels, kSeconds), bigEndian);
  return "in.pcm";
}

// 1.5 * 44100 = 66150. The 48000 and 32000 Hz rows spell out their own products, 72000 and 48000.
const long k44 = static_cast<long>(kSeconds * 44100);
const int kWav16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;

// The rows vary the wrapping, sample format, channels, bit rate and CRC, and the last one mixes
// switches between the file names. All rates here are MPEG-1 rates, which the test relies on when
// it passes kMpeg1; other rates belong in SampleRateTest.
const EncodeCase kEncodeCases[] = {
    {"Wav16Stereo", [](auto& d) { return wav(d, 2, 44100, kWav16); }, {"IN", "OUT", "-wav", "-br", "128000"}, k44, 44100, 2, 128, false},
    {"Wav16StereoCrc", [](auto& d) { return wav(d, 2, 44100, kWav16); }, {"IN", "OUT", "-wav", "-br", "320000", "-crc"}, k44, 44100, 2, 320, true},
    {"WavWithoutWavSwitch", [](auto& d) { return wav(d, 2, 44100, kWav16); }, {"IN", "OUT", "-br", "192000"}, k44, 44100, 2, 192, false},
    {"WavStereoToMono", [](auto& d) { return wav(d, 2, 44100, kWav16); }, {"IN", "OUT", "-wav", "-mod", "2", "-br", "96000"}, k44, 44100, 1, 96, false},
    {"WavMono48k", [](auto& d) { return wav(d, 1, 48000, kWav16); }, {"IN", "OUT", "-wav", "-br", "64000"}, 72000, 48000, 1, 64, false},
    {"Wav24Bit32k", [](auto& d) { return wav(d, 2, 32000, SF_FORMAT_WAV | SF_FORMAT_PCM_24); }, {"IN", "OUT", "-wav", "-br", "256000"}, 48000, 32000, 2, 256, false},
    {"WavFloat", [](auto& d) { return wav(d, 2, 44100, SF_FORMAT_WAV | SF_FORMAT_FLOAT); }, {"IN", "OUT", "-wav", "-br", "160000"}, k44, 44100, 2, 160, false},
    {"Wav8Bit", [](auto& d) { return wav(d, 1, 44100, SF_FORMAT_WAV | SF_FORMAT_PCM_U8); }, {"IN", "OUT", "-wav", "-br", "64000"}, k44, 44100, 1, 64, false},
    {"WavExtensible", [](auto& d) { return wav(d, 2, 44100, SF_FORMAT_WAVEX | SF_FORMAT_PCM_16); }, {"IN", "OUT", "-wav", "-br", "224000"}, k44, 44100, 2, 224, false},
    {"RawStereo", [](auto& d) { return raw(d, 2, false); }, {"IN", "OUT", "-br", "64000"}, k44, 44100, 2, 64, false},
    {"RawMono", [](auto& d) { return raw(d, 1, false); }, {"IN", "OUT", "-mod", "2", "-br", "56000"}, k44, 44100, 1, 56, false},
    {"RawBigEndianSwapped", [](auto& d) { return raw(d, 2, true); }, {"IN", "OUT", "-br", "112000", "-crc", "-tfs"}, k44, 44100, 2, 112, true},
    {"SwitchesInAnyOrder", [](auto& d) { return raw(d, 1, true); }, {"-tfs", "-br", "80000", "IN", "-crc", "OUT", "-mod", "2"}, k44, 44100, 1, 80, true},
};

// googletest finds this by its name and prints the case's name instead of the raw bytes of the
// struct.
void PrintTo(const EncodeCase& c, std::ostream* os) { *os << c.name; }

class EncodeTest : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeTest, WritesTheMp3AskedForAndEndsWithTheBanner) {
  const EncodeCase& c = GetParam();
  TempDir dir;
  const std::string input = dir.path() + c.makeInput(dir.path());
  const std::string output = dir.path() + "out.mp3";
  std::vector<std::string> args;
  // Only an argument that is exactly "IN" or "OUT" is replaced, so switches and their values pass
  // through as written.
  for (const std::string& arg : c.args) args.push_back(arg == "IN" ? input : arg == "OUT" ? output : arg);

  const RunResult run = runL3enc(args, dir.path());
  ASSERT_TRUE(run.exited && run.exitCode == 0) << run.err;
  // An exact match: any extra warning on standard error fails the case, even when the exit code is
  // 0.
  EXPECT_EQ(run.err, kBannerEnd);
  EXPECT_NE(run.out.find("100%"), std::string::npos) << run.out;
  EXPECT_FALSE(fileExists(output + ".part"));

  const Mp3Contents mp3 = probeMp3(output);
  // The checks below read the decoded contents, which mean nothing if the probe failed.
  ASSERT_TRUE(mp3.valid);
  expectFrames(mp3, kMpeg1, c.rate, c.kbps, c.crc);
  EXPECT_EQ(mp3.channels, c.channels);
  EXPECT_EQ(mp3.sampleRate, c.rate);
  expectLength(mp3, c.inputFrames, kMpeg1);
  expectTone(mp3);
  EXPECT_FALSE(mp3.hasId3v2) << "nothing to tag, yet there is a tag";
}

// The case name becomes part of the test's name, so it must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(L3enc, EncodeTest, ::testing::ValuesIn(kEncodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The same PCM in different wrappings must come out as the same audio: a WAV
// header encoded as sound, or a byte order handled wrongly, would not.
TEST(L3encSameSound, OnePcmInEveryWrappingGivesOneAudio) {
  TempDir dir;
  const std::string d = dir.path();
  // All four input files come from this one vector, so any difference in the decoded audio comes
  // from how l3enc read its input.
  const std::vector<short> pcm = tone(44100, 2, kSeconds);
  writeRaw(d + "plain.pcm", pcm);
  writeRaw(d + "swapped.pcm", pcm, true);
  writeWav(d + "plain.wav", pcm, 2, 44100);
  // The header is an ordinary one, but the samples' bytes are swapped, so only a run with "-tfs"
  // restores the tone.
  writeWav(d + "swapped.wav", byteSwapped(pcm), 2, 44100);

  struct Wrapping {
    std::string input;
    std::vector<std::string> switches;
  };
  // The first row sets the reference. plain.wav comes twice, because its header must be recognised
  // with and without "-wav".
  const Wrapping wrappings[] = {
      {"plain.pcm", {}},
      {"plain.wav", {"-wav"}},
      {"plain.wav", {}},
      {"swapped.pcm", {"-tfs"}},
      {"swapped.wav", {"-wav", "-tfs"}},
  };
  std::vector<short> reference;
  for (const Wrapping& w : wrappings) {
    // Names the input and its first switch in failure messages; front() may not be called on an
    // empty list.
    SCOPED_TRACE(w.input + (w.switches.empty() ? "" : " " + w.switches.front()));
    // The runs overwrite the same out.mp3 and use the same bit rate, without which the decoded
    // samples could not be compared one for one.
    std::vector<std::string> args = {d + w.input, d + "out.mp3", "-br", "128000"};
    args.insert(args.end(), w.switches.begin(), w.switches.end());
    const RunResult run = runL3enc(args, d);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Mp3Contents mp3 = probeMp3(d + "out.mp3");
    ASSERT_TRUE(mp3.valid);
    if (reference.empty()) {
      reference = mp3.pcm;
      // If the first decode were empty, the next wrapping would silently become the reference.
      ASSERT_FALSE(reference.empty());
    } else {
      EXPECT_TRUE(mp3.pcm == reference) << "decoded audio differs";
    }
  }
}

// askedBitrate is in bits per second, as passed to -br; kbps is what the frames must say, in
// thousands. The two differ where the MPEG version does not allow the rate asked for.
struct RateCase {
  const char* name;
  int rate;
  int channels;
  int askedBitrate;
  int version;
  int kbps;
};

void PrintTo(const RateCase& c, std::ostream* os) { *os << c.name; }

// Rates that MPEG-1 does not carry are encoded as MPEG-2 or 2.5, with the
// nearest bit rate those allow, and standard output says so.
class SampleRateTest : public ::testing::TestWithParam<RateCase> {};

TEST_P(SampleRateTest, EncodesUnresampledAtTheNearestAllowedRate) {
  const RateCase& c = GetParam();
  TempDir dir;
  writeWav(dir.path() + "in.wav", tone(c.rate, c.channels, kSeconds), c.channels, c.rate);
  // The rate reaches l3enc only through the WAV header; no switch repeats it.
  const RunResult run = runL3enc(
      {dir.path() + "in.wav", dir.path() + "out.mp3", "-wav", "-br", std::to_string(c.askedBitrate)}, dir.path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, kBannerEnd);
  // Two names are enough, since this suite holds no MPEG-1 case.
  const std::string version = c.version == kMpeg2 ? "MPEG-2" : "MPEG-2.5";
  EXPECT_NE(run.out.find("out.mp3: " + version + " Layer III, " + std::to_string(c.kbps) + " kbps"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("is not an MPEG-1 rate, so the file is " + version), std::string::npos) << run.out;
  // The note is required only when the rate had to change: 320000 asked and 160 written differ,
  // while 128000 and 128 do not.
  if (c.kbps * 1000 != c.askedBitrate) {
    EXPECT_NE(run.out.find("at " + std::to_string(c.kbps) + " kbps, the nearest rate"), std::string::npos) << run.out;
  }

  const Mp3Contents mp3 = probeMp3(dir.path() + "out.mp3");
  ASSERT_TRUE(mp3.valid);
  expectFrames(mp3, c.version, c.rate, c.kbps, false);
  EXPECT_EQ(mp3.channels, c.channels);
  // At 11025 Hz the product 16537.5 is cut to 16537, which is harmless within a tolerance of 576.
  expectLength(mp3, static_cast<long long>(kSeconds * c.rate), c.version);
  expectTone(mp3);
}

// Each version has one case whose bit rate is kept and one where it is lowered, 320 to 160 and 192
// to 64.
INSTANTIATE_TEST_SUITE_P(L3enc, SampleRateTest,
                         ::testing::Values(RateCase{"Mpeg2Keeps128", 22050, 2, 128000, kMpeg2, 128},
                                           RateCase{"Mpeg2Caps320At160", 24000, 2, 320000, kMpeg2, 160},
                                           RateCase{"Mpeg25Mono", 8000, 1, 32000, kMpeg25, 32},
                                           RateCase{"Mpeg25Caps192At64", 11025, 2, 192000, kMpeg25, 64}),
                         [](const auto& info) { return std::string(info.param.name); });

// At the lowest mono rates an MPEG-1 frame cannot hold the info frame, so
// libmp3lame leaves it out: the file still plays at the rate asked for, a
// little longer than its input, and standard output says why.
TEST(L3encLowRates, MonoAt32kbpsHasNoInfoFrameAndSaysSo) {
  TempDir dir;
  writeRaw(dir.path() + "in.pcm", tone(44100, 1, kSeconds));
  // The input is raw and mono, so "-mod 2" has to say that it holds one channel.
  const RunResult run = runL3enc({dir.path() + "in.pcm", dir.path() + "out.mp3", "-mod", "2", "-br", "32000"}, dir.path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, kBannerEnd);
  EXPECT_NE(run.out.find("too small for the LAME info frame"), std::string::npos) << run.out;
  const Mp3Contents mp3 = probeMp3(dir.path() + "out.mp3");
  ASSERT_TRUE(mp3.valid);
  expectFrames(mp3, kMpeg1, 44100, 32, false);
  // The info frame is what tells a decoder how much padding to trim. Without it the result may
  // only be longer, from 66150 up to 66150 + 3456 = 69606 samples, so expectLength with its limit
  // of one frame does not fit here.
  EXPECT_GE(mp3.framesPerChannel(), k44);
  EXPECT_LE(mp3.framesPerChannel(), k44 + 3 * 1152);
  expectTone(mp3);
}

// Here standard error must stay empty, unlike in an encoding run, which has to end with
// kBannerEnd.
TEST(L3encHelp, HelpAndVersionGoToStandardOutputWithoutBanner) {
  for (const char* option : {"--help", "--version"}) {
    SCOPED_TRACE(option);
    TempDir dir;
    const RunResult run = runL3enc({option}, dir.path());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find("l3enc"), std::string::npos);
  }
}

}  // namespace
}  // namespace tonvik::test
