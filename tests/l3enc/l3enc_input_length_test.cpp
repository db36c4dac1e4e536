// l3enc and the length of its input. A WAV that holds less sound than its
// header declares is most often one still being copied into place; an MP3
// of part of it would pass for the whole, and the front end erases inputs
// after a success. So a WAV cut short, and any input truncated while l3enc
// reads it, fails. Inputs with no declared length (raw PCM,
// a WAV whose data size a streaming recorder left at 0 or 0xFFFFFFFF) are
// read to their end.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <functional>

#include "outside/encoder_interface.h"
#include "tests/l3enc/l3enc_child.h"
#include "tests/l3enc/l3enc_outcome.h"
#include "tests/l3enc/mp3_probe.h"
#include "tests/l3enc/run_l3enc.h"
#include "tests/l3enc/sound_fixtures.h"
#include "tests/stop_mid_write.h"
#include "tests/temp_dir.h"

namespace tonvik::test {
namespace {

constexpr int kWav16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
constexpr double kSeconds = 3.0;
constexpr long kFrames = static_cast<long>(kSeconds * 44100);

std::string wavBytes(const std::string& path, int format = kWav16, double seconds = kSeconds) {
  writeWav(path, tone(44100, 2, seconds), 2, 44100, format);
  return ReadFile(path);
}

// The byte offset of the data chunk's size field.

void put32(std::string& bytes, std::size_t at, std::uint32_t value, bool bigEndian = false) {
  for (int i = 0; i < 4; ++i) bytes[at + (bigEndian ? 3 - i : i)] = static_cast<char>(value >> (8 * i));
}

struct CutCase {
  const char* name;
  int format;
  // What is left of the whole file's bytes.
  std::function<std::string(const std::string& whole)> cut;
  std::vector<std::string> switches;
  const char* reason;
};

const CutCase kCutCases[] = {
    {"OneByteShort", kWav16, [](auto& w) { return w.substr(0, w.size() - 1); }, {"-wav"},
     "in.wav: the file is cut short: its data chunk declares 529200 bytes of sound, but only 529199 are "
     "there; 1 byte missing"},
    {"OneSecondShort", kWav16, [](auto& w) { return w.substr(0, w.size() - 176400); }, {"-wav"},
     "but only 352800 are there; 176400 bytes (1.0 s) missing"},
    {"HeaderAndFiveFramesLeft", kWav16, [](auto& w) { return w.substr(0, 44 + 5 * 4); }, {"-wav"},
     "but only 20 are there; 529180 bytes (3.0 s) missing"},
    {"HalfLeftWithoutWavSwitch", kWav16, [](auto& w) { return w.substr(0, 44 + 529200 / 2); }, {},
     "but only 264600 are there; 264600 bytes (1.5 s) missing"},
    // Float WAVs carry fact and PEAK chunks before the data.
    {"FloatOneFrameShort", SF_FORMAT_WAV | SF_FORMAT_FLOAT, [](auto& w) { return w.substr(0, w.size() - 8); },
     {"-wav"}, "declares 1058400 bytes of sound, but only 1058392 are there; 8 bytes missing"},
    {"BigEndianRifxOneSecondShort", kWav16 | SF_ENDIAN_BIG, [](auto& w) { return w.substr(0, w.size() - 176400); },
     {"-wav"}, "176400 bytes (1.0 s) missing"},
};

void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

class CutShortTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(CutShortTest, FailsNamingTheShortfallAndWritesNothing) {
  const CutCase& c = GetParam();
  TempDir dir;
  const std::string input = dir.path() + "in.wav", output = dir.path() + "out.mp3";
  WriteFile(input, c.cut(wavBytes(input, c.format)));
  const auto before = snapshot(dir.path());

  std::vector<std::string> args = {input, output, "-br", "128000"};
  args.insert(args.end(), c.switches.begin(), c.switches.end());
  const RunResult run = runL3enc(args, dir.path());
  EXPECT_TRUE(run.exited);
  EXPECT_EQ(run.exitCode, 1);
  expectOneLineFailure(run.err, c.reason);
  EXPECT_EQ(snapshot(dir.path()), before) << "an MP3 or a part file was left";
}

INSTANTIATE_TEST_SUITE_P(L3enc, CutShortTest, ::testing::ValuesIn(kCutCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct OpenEndedCase {
  const char* name;
  int format;
  std::uint32_t dataSize;
  bool riffSizeZero;  // a recorder that filled in neither size
};

const OpenEndedCase kOpenEndedCases[] = {
    {"DataSizeZero", kWav16, 0, false},
    {"DataAndRiffSizeZero", kWav16, 0, true},
    {"DataSizeAllOnes", kWav16, 0xFFFFFFFFu, false},
    {"DataSizeZeroFloat", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 0, false},
    {"DataSizeZeroBigEndianRifx", kWav16 | SF_ENDIAN_BIG, 0, false},
    {"DataSizeAllOnesExtensible", SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, 0xFFFFFFFFu, false},
};

void PrintTo(const OpenEndedCase& c, std::ostream* os) { *os << c.name; }

class OpenEndedTest : public ::testing::TestWithParam<OpenEndedCase> {};

TEST_P(OpenEndedTest, EncodesAllTheSoundToTheEndOfTheFile) {
  const OpenEndedCase& c = GetParam();
  TempDir dir;
  const std::string input = dir.path() + "in.wav", output = dir.path() + "out.mp3";
  std::string bytes = wavBytes(input, c.format);
  const bool bigEndian = (c.format & SF_FORMAT_ENDMASK) == SF_ENDIAN_BIG;
  put32(bytes, dataSizeField(bytes), c.dataSize, bigEndian);
  if (c.riffSizeZero) put32(bytes, 4, 0, bigEndian);
  WriteFile(input, bytes);

  const RunResult run = runL3enc({input, output, "-wav", "-br", "128000"}, dir.path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, kBannerEnd);
  const Mp3Contents mp3 = probeMp3(output);
  ASSERT_TRUE(mp3.valid);
  EXPECT_EQ(mp3.channels, 2);
  EXPECT_LE(std::llabs(mp3.framesPerChannel() - kFrames), 1152)
      << "decoded " << mp3.framesPerChannel() << " frames of " << kFrames;
  EXPECT_GT(toneContrast(mp3.pcm, mp3.channels, 0, mp3.sampleRate, kToneHertz), 1000.0);
}

INSTANTIATE_TEST_SUITE_P(L3enc, OpenEndedTest, ::testing::ValuesIn(kOpenEndedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Raw PCM declares no length: an odd one is encoded to its last whole
// frame, with a note on what was left out.
TEST(L3encRawLength, OddLengthIsEncodedToItsLastWholeFrame) {
  struct Case {
    int channels;
    int extraBytes;
  };
  for (const Case c : {Case{2, 1}, Case{2, 3}, Case{1, 1}}) {
    SCOPED_TRACE(std::to_string(c.channels) + " channel(s), " + std::to_string(c.extraBytes) + " extra");
    TempDir dir;
    const std::string input = dir.path() + "in.pcm", output = dir.path() + "out.mp3";
    writeRaw(input, tone(44100, c.channels, kSeconds));
    WriteFile(input, ReadFile(input) + std::string(static_cast<std::size_t>(c.extraBytes), '\x55'));
    std::vector<std::string> args = {input, output, "-br", "128000"};
    if (c.channels == 1) args.insert(args.end(), {"-mod", "2"});
    const RunResult run = runL3enc(args, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, kBannerEnd);
    EXPECT_NE(run.out.find("note: the last " + std::to_string(c.extraBytes) + " byte(s) are not a whole sample frame"),
              std::string::npos)
        << run.out;
    const Mp3Contents mp3 = probeMp3(output);
    ASSERT_TRUE(mp3.valid);
    EXPECT_EQ(mp3.channels, c.channels);
    EXPECT_LE(std::llabs(mp3.framesPerChannel() - kFrames), 1152);
  }
}

struct TruncateCase {
  const char* name;
  // Writes a minute of sound at path.
  std::function<void(const std::string& path)> write;
  // What happens to the input while l3enc is stopped.
  std::function<void(const std::string& path)> change;
  const char* reason;
};

void writeMinute(const std::string& path, int format) {
  writeWav(path, tone(44100, 2, 60.0), 2, 44100, format);
}

void truncateToAThird(const std::string& path) {
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  ASSERT_EQ(::truncate(path.c_str(), st.st_size / 3), 0);
}

const TruncateCase kTruncateCases[] = {
    {"Wav16Truncated", [](auto& p) { writeMinute(p, kWav16); }, truncateToAThird, "the file shrank from"},
    {"WavFloatTruncated", [](auto& p) { writeMinute(p, SF_FORMAT_WAV | SF_FORMAT_FLOAT); }, truncateToAThird,
     "the file shrank from"},
    // libsndfile fills the missing ADPCM blocks with silence, so only the
    // size tells.
    {"ImaAdpcmTruncated", [](auto& p) { writeMinute(p, SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM); }, truncateToAThird,
     "the file shrank from"},
    {"RawTruncated", [](auto& p) { writeRaw(p, tone(44100, 2, 60.0)); }, truncateToAThird,
     "the file shrank from 10584000 to 3528000 bytes while it was being read"},
    {"Wav16TruncatedToNothing", [](auto& p) { writeMinute(p, kWav16); },
     [](auto& p) { ASSERT_EQ(::truncate(p.c_str(), 0), 0); },
     "the file shrank from 10584044 to 0 bytes while it was being read"},
};

void PrintTo(const TruncateCase& c, std::ostream* os) { *os << c.name; }

class TruncatedWhileReadingTest : public ::testing::TestWithParam<TruncateCase> {};

TEST_P(TruncatedWhileReadingTest, FailsAndLeavesNoMp3) {
  const TruncateCase& c = GetParam();
  TempDir dir;
  const std::string input = dir.path() + "in", output = dir.path() + "out.mp3";
  c.write(input);

  const pid_t pid = startL3enc({input, output, "-br", "128000"}, dir.path());
  ASSERT_GT(pid, 0);
  const bool stopped = StopMidWrite(pid, output + ".part", output);
  if (stopped) c.change(input);
  ::kill(pid, SIGCONT);
  const RunResult run = waitL3enc(pid, dir.path());
  ASSERT_TRUE(stopped) << "l3enc ended before it could be caught reading: " << run.err;
  EXPECT_TRUE(run.exited);
  EXPECT_EQ(run.exitCode, 1);
  expectOneLineFailure(run.err, "in: " + std::string(c.reason));
  EXPECT_FALSE(fileExists(output));
  EXPECT_FALSE(fileExists(output + ".part"));
}

INSTANTIATE_TEST_SUITE_P(L3enc, TruncatedWhileReadingTest, ::testing::ValuesIn(kTruncateCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The same minute left alone under the same stop and continue encodes: the
// checks above do not fail a file that merely took long to read.
TEST(L3encTruncatedWhileReading, UntouchedInputStoppedMidwayStillEncodes) {
  TempDir dir;
  const std::string input = dir.path() + "in.wav", output = dir.path() + "out.mp3";
  writeMinute(input, kWav16);
  const pid_t pid = startL3enc({input, output, "-br", "128000"}, dir.path());
  ASSERT_GT(pid, 0);
  const bool stopped = StopMidWrite(pid, output + ".part", output);
  ::kill(pid, SIGCONT);
  const RunResult run = waitL3enc(pid, dir.path());
  ASSERT_TRUE(stopped);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, kBannerEnd);
  const Mp3Contents mp3 = probeMp3(output);
  ASSERT_TRUE(mp3.valid);
  EXPECT_LE(std::llabs(mp3.framesPerChannel() - 60 * 44100), 1152);
}

}  // namespace
}  // namespace tonvik::test
