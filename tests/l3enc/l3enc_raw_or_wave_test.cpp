// l3enc without -wav on a WAVE file (RIFF, RIFX or RF64) reads it by its
// header exactly as -wav would, rather than encode the header as noise:
// the front end starts with "MS RIFF input" off and grabs CD tracks as WAV
// files. Raw PCM stays raw; -wav on raw PCM is refused.
#include <gtest/gtest.h>

#include <functional>

#include "outside/encoder_interface.h"
#include "tests/l3enc/l3enc_outcome.h"
#include "tests/l3enc/mp3_probe.h"
#include "tests/l3enc/run_l3enc.h"
#include "tests/l3enc/sound_fixtures.h"
#include "tests/temp_dir.h"

namespace tonvik::test {
namespace {

struct RawOrWaveCase {
  const char* name;
  // Writes the input into dir and returns its file name.
  std::function<std::string(const std::string& dir)> makeInput;
  std::vector<std::string> switches;
  std::string refusal;  // empty: encoded
  int channels = 0;     // of the MP3 when encoded
};

std::string wave(const std::string& dir, int format) {
  writeWav(dir + "in.wav", tone(44100, 2, 0.5), 2, 44100, format);
  return "in.wav";
}

std::string raw(const std::string& dir, int channels) {
  writeRaw(dir + "in.pcm", tone(44100, channels, 0.5));
  return "in.pcm";
}

const int kRiff = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
const int kRifx = SF_FORMAT_WAV | SF_FORMAT_PCM_16 | SF_ENDIAN_BIG;
const int kRf64 = SF_FORMAT_RF64 | SF_FORMAT_PCM_16;

std::string monoWave(const std::string& dir) {
  writeWav(dir + "in.wav", tone(44100, 1, 0.5), 1, 44100);
  return "in.wav";
}

// Samples with their bytes swapped: only -tfs gives the tone back.
std::string swappedWave(const std::string& dir) {
  writeWav(dir + "in.wav", byteSwapped(tone(44100, 2, 0.5)), 2, 44100);
  return "in.wav";
}

const RawOrWaveCase kCases[] = {
    {"RiffWaveWithoutWav", [](auto& d) { return wave(d, kRiff); }, {}, "", 2},
    {"RiffWaveWithoutWavMixedDown", [](auto& d) { return wave(d, kRiff); }, {"-mod", "2"}, "", 1},
    {"MonoRiffWaveWithoutWavStaysMono", monoWave, {}, "", 1},
    {"SwappedRiffWaveWithoutWavSwappedBack", swappedWave, {"-tfs"}, "", 2},
    {"RifxWaveWithoutWav", [](auto& d) { return wave(d, kRifx); }, {}, "", 2},
    {"Rf64WaveWithoutWav", [](auto& d) { return wave(d, kRf64); }, {}, "", 2},
    {"RawStereoWithoutWav", [](auto& d) { return raw(d, 2); }, {}, "", 2},
    {"RawMonoWithoutWav", [](auto& d) { return raw(d, 1); }, {"-mod", "2"}, "", 1},
    {"RawWithWav", [](auto& d) { return raw(d, 2); }, {"-wav"}, "in.pcm: not a RIFF WAVE file (-wav)"},
    {"RiffWaveWithWav", [](auto& d) { return wave(d, kRiff); }, {"-wav"}, "", 2},
    {"RifxWaveWithWav", [](auto& d) { return wave(d, kRifx); }, {"-wav"}, "", 2},
    {"Rf64WaveWithWav", [](auto& d) { return wave(d, kRf64); }, {"-wav"}, "", 2},
};

void PrintTo(const RawOrWaveCase& c, std::ostream* os) { *os << c.name; }

class RawOrWaveTest : public ::testing::TestWithParam<RawOrWaveCase> {};

TEST_P(RawOrWaveTest, ReadsAWaveByItsHeaderAndAnyOtherFileAsRaw) {
  const RawOrWaveCase& c = GetParam();
  TempDir dir;
  const std::string input = dir.path() + c.makeInput(dir.path()), output = dir.path() + "out.mp3";
  const auto before = snapshot(dir.path());
  std::vector<std::string> args = {input, output, "-br", "128000"};
  args.insert(args.end(), c.switches.begin(), c.switches.end());

  const RunResult run = runL3enc(args, dir.path());
  ASSERT_TRUE(run.exited);
  if (!c.refusal.empty()) {
    EXPECT_EQ(run.exitCode, 1) << run.err;
    expectOneLineFailure(run.err, c.refusal);
    EXPECT_EQ(snapshot(dir.path()), before) << "files changed";
    return;
  }
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, kBannerEnd);
  const Mp3Contents mp3 = probeMp3(output);
  ASSERT_TRUE(mp3.valid);
  EXPECT_EQ(mp3.channels, c.channels);
  EXPECT_EQ(mp3.sampleRate, 44100);
  for (int channel = 0; channel < mp3.channels; ++channel) {
    EXPECT_GT(toneContrast(mp3.pcm, mp3.channels, channel, mp3.sampleRate, kToneHertz), 1000.0)
        << "channel " << channel << " does not carry the input's tone";
  }
}

INSTANTIATE_TEST_SUITE_P(L3enc, RawOrWaveTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// One space for every run of blanks and line breaks, and the manual's
// minus signs (backslash, hyphen) as the hyphens they show.
std::string collapsedSpace(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '-' && !out.empty() && out.back() == '\\') out.pop_back();
    const bool space = c == ' ' || c == '\n';
    if (!space) out += c;
    else if (!out.empty() && out.back() != ' ') out += ' ';
  }
  return out;
}

// What becomes of a WAVE file and of any other file without -wav reads the
// same wherever a user may look it up.
TEST(L3encRawInputText, HelpManualAndReadmeSayTheSame) {
  TempDir dir;
  const RunResult help = runL3enc({"--help"}, dir.path());
  const std::string source = TONVIK_SOURCE_DIR;
  const std::pair<const char*, std::string> texts[] = {
      {"l3enc --help", help.out},
      {"desktop/man/l3enc.1", ReadFile(source + "/desktop/man/l3enc.1")},
      {"README.md", ReadFile(source + "/README.md")},
  };
  for (const auto& [where, text] : texts) {
    const std::string flat = collapsedSpace(text);
    for (const char* phrase :
         {"a file that starts with a RIFF, RIFX or RF64 WAVE header is read by its header all the same, exactly "
          "as with -wav, rather than its header being encoded as noise: its channels and sample rate come from "
          "the header, -mod 2 mixes it down to mono and -tfs swaps its 16-bit samples.",
          "Any other file is raw PCM: 16-bit signed little-endian, 44100 Hz, stereo (mono with -mod 2)."}) {
      EXPECT_NE(flat.find(phrase), std::string::npos) << where << " lacks: " << phrase;
    }
  }
}

}  // namespace
}  // namespace tonvik::test
