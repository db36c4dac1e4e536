// l3enc on float and double WAVs whose samples are not sound: NaN, infinity
// and values far beyond full scale, as a broken mixer or a bad conversion
// writes them. libmp3lame asserts on such input; l3enc hands it silence for
// a NaN and full scale for the rest, and the file encodes as usual.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>

#include "outside/encoder_interface.h"
#include "tests/l3enc/mp3_probe.h"
#include "tests/l3enc/run_l3enc.h"
#include "tests/l3enc/sound_fixtures.h"
#include "tests/temp_dir.h"

namespace tonvik::test {
namespace {

constexpr int kRate = 44100;
constexpr double kSeconds = 1.5;
// The stretch of bad samples, and the part of it where the decoded sound
// is looked at (clear of the frames that smear its edges).
constexpr double kBadFrom = 0.5, kBadTo = 0.7, kLookFrom = 0.55, kLookTo = 0.65;

// A stereo tone at half scale whose samples in the bad stretch are the tone
// times badFactor: NaN stays NaN, infinity alternates its sign with the
// tone, and 1e10 makes the same tone ten billion times too loud.
void writeFloatWav(const std::string& path, int subformat, double badFactor) {
  const size_t frames = static_cast<size_t>(kSeconds * kRate);
  std::vector<double> samples(frames * 2);
  for (size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / kRate;
    double value = 0.5 * std::sin(2 * std::numbers::pi * kToneHertz * t);
    if (t >= kBadFrom && t < kBadTo) value *= badFactor;
    samples[2 * i] = samples[2 * i + 1] = value;
  }
  SF_INFO info{};
  info.channels = 2;
  info.samplerate = kRate;
  info.format = SF_FORMAT_WAV | subformat;
  std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> file(sf_open(path.c_str(), SFM_WRITE, &info), sf_close);
  ASSERT_TRUE(file) << sf_strerror(nullptr);
  ASSERT_EQ(sf_writef_double(file.get(), samples.data(), static_cast<sf_count_t>(frames)),
            static_cast<sf_count_t>(frames));
}

int peakBetween(const Mp3Contents& mp3, double from, double to) {
  int peak = 0;
  const auto first = static_cast<size_t>(from * mp3.sampleRate) * 2;
  const auto last = std::min(static_cast<size_t>(to * mp3.sampleRate) * 2, mp3.pcm.size());
  for (size_t i = first; i < last; ++i) peak = std::max(peak, std::abs(static_cast<int>(mp3.pcm[i])));
  return peak;
}

struct SampleCase {
  const char* name;
  int subformat;
  double badFactor;
  bool silent;  // the stretch decodes as silence, else at full scale
};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

const SampleCase kCases[] = {
    {"FloatNaN", SF_FORMAT_FLOAT, kNaN, true},
    {"FloatInfinity", SF_FORMAT_FLOAT, kInf, false},
    {"FloatMinusInfinity", SF_FORMAT_FLOAT, -kInf, false},
    {"FloatHuge", SF_FORMAT_FLOAT, 1e10, false},
    {"DoubleNaN", SF_FORMAT_DOUBLE, kNaN, true},
    {"DoubleInfinity", SF_FORMAT_DOUBLE, kInf, false},
    {"DoubleHuge", SF_FORMAT_DOUBLE, 1e10, false},
    {"DoubleBeyondFloat", SF_FORMAT_DOUBLE, 1e300, false},
};

void PrintTo(const SampleCase& c, std::ostream* os) { *os << c.name; }

class SampleValueTest : public ::testing::TestWithParam<SampleCase> {};

TEST_P(SampleValueTest, EncodesWithTheBadStretchMadeSilentOrFullScale) {
  const SampleCase& c = GetParam();
  TempDir dir;
  const std::string input = dir.path() + "in.wav", output = dir.path() + "out.mp3";
  writeFloatWav(input, c.subformat, c.badFactor);

  const RunResult run = runL3enc({input, output, "-wav", "-br", "128000"}, dir.path());
  ASSERT_TRUE(run.exited) << "ended by signal " << run.signal << ": " << run.err;
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, std::string(kEncoderBanner) + "\n\n");
  EXPECT_FALSE(fileExists(output + ".part"));

  const Mp3Contents mp3 = probeMp3(output);
  ASSERT_TRUE(mp3.valid);
  EXPECT_EQ(mp3.channels, 2);
  EXPECT_LE(std::llabs(mp3.framesPerChannel() - static_cast<long long>(kSeconds * kRate)), 1152);
  // Around it the tone is as it was.
  EXPECT_GT(toneContrast(mp3.pcm, 2, 0, mp3.sampleRate, kToneHertz), 100.0);
  EXPECT_GT(peakBetween(mp3, 0.1, 0.4), 12000);
  EXPECT_LT(peakBetween(mp3, 0.1, 0.4), 20000);
  const int peak = peakBetween(mp3, kLookFrom, kLookTo);
  if (c.silent) {
    EXPECT_LT(peak, 1000) << "NaN should be silence";
  } else {
    EXPECT_GT(peak, 28000) << "beyond full scale should be full scale";
  }
}

INSTANTIATE_TEST_SUITE_P(L3enc, SampleValueTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tonvik::test
