// l3enc on inputs that hold no sound or are not files at all. An MP3 made
// from no sound would be taken for a success, and the front end may then
// erase the input; a named pipe with no writer must not hang the run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdint>
#include <functional>

#include "tests/l3enc/l3enc_child.h"
#include "tests/l3enc/l3enc_outcome.h"
#include "tests/l3enc/run_l3enc.h"
#include "tests/l3enc/sound_fixtures.h"
#include "tests/temp_dir.h"
#include "tests/wait_until.h"

namespace tonvik::test {
namespace {

const std::string kOldOutput = "an MP3 from an earlier run";

struct NoSoundCase {
  const char* name;
  std::function<void(const std::string& in)> write;  // the input at path in
  std::vector<std::string> switches;
};

std::string wavBytes(const std::string& path) {
  writeWav(path, tone(44100, 2, 0.2), 2, 44100);
  return ReadFile(path);
}

const NoSoundCase kNoSound[] = {
    {"EmptyFile", [](auto& in) { WriteFile(in, ""); }, {}},
    {"RawShorterThanOneFrame", [](auto& in) { WriteFile(in, "abc"); }, {}},
    {"WavWithEmptyDataChunk", [](auto& in) { writeWav(in, {}, 2, 44100); }, {"-wav"}},
    {"WavWithEmptyDataChunkWithoutWavSwitch", [](auto& in) { writeWav(in, {}, 2, 44100); }, {}},
    // 44 bytes of header; the cut falls inside the data chunk's size.
    {"WavCutInsideItsHeader", [](auto& in) { WriteFile(in, wavBytes(in).substr(0, 42)); }, {"-wav"}},
    {"WavCutBeforeItsFirstFrame", [](auto& in) { WriteFile(in, wavBytes(in).substr(0, 47)); }, {"-wav"}},
};

void PrintTo(const NoSoundCase& c, std::ostream* os) { *os << c.name; }

class NoSoundTest : public ::testing::TestWithParam<NoSoundCase> {};

TEST_P(NoSoundTest, FailsWithoutTheBannerAndWritesNothing) {
  const NoSoundCase& c = GetParam();
  TempDir dir;
  const std::string input = dir.path() + "in", output = dir.path() + "out.mp3";
  c.write(input);
  WriteFile(output, kOldOutput);
  const auto before = snapshot(dir.path());

  std::vector<std::string> args = {input, output, "-br", "128000"};
  args.insert(args.end(), c.switches.begin(), c.switches.end());
  const RunResult run = runL3enc(args, dir.path());
  EXPECT_TRUE(run.exited);
  EXPECT_EQ(run.exitCode, 1);
  expectOneLineFailure(run.err, "in: holds no sound");
  EXPECT_EQ(snapshot(dir.path()), before) << "files changed";
}

INSTANTIATE_TEST_SUITE_P(L3enc, NoSoundTest, ::testing::ValuesIn(kNoSound),
                         [](const auto& info) { return std::string(info.param.name); });

// Nobody will ever write into this pipe: l3enc has to refuse it rather than
// wait for a writer, and a stop must end it even if it did wait.
TEST(L3encNamedPipeInput, WithNoWriterIsRefusedAtOnce) {
  TempDir dir;
  const std::string input = dir.path() + "in.wav", output = dir.path() + "out.mp3";
  ASSERT_EQ(::mkfifo(input.c_str(), 0600), 0);

  const pid_t pid = startL3enc({input, output, "-br", "128000"}, dir.path());
  ASSERT_GT(pid, 0);
  const bool refused = WaitUntil([&] { return hasEnded(pid); });
  EXPECT_TRUE(refused) << "still waiting for a writer";
  if (!refused) {
    ::kill(pid, SIGTERM);
    EXPECT_TRUE(WaitUntil([&] { return hasEnded(pid); })) << "and SIGTERM does not end it";
  }
  const RunResult run = waitL3enc(pid, dir.path(), 10);
  ASSERT_TRUE(refused);
  EXPECT_TRUE(run.exited);
  EXPECT_EQ(run.exitCode, 1);
  expectOneLineFailure(run.err, "in.wav: not a regular file but a named pipe");
  struct stat st {};
  ASSERT_EQ(::lstat(input.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_FALSE(fileExists(output));
  EXPECT_FALSE(fileExists(output + ".part"));
}

// A WAV whose LIST chunk holds a marker libsndfile does not know, with a
// size after it that libsndfile takes as a step backwards: 0xFFFFFFF8 lands
// on the marker again and its walk over the chunk never ends. The marker is
// put in place of the title's "INAM", or of the chunk's own "INFO" (then
// the title's marker is read as the size). l3enc refuses any entry of 2 GiB
// or more before libsndfile reads the file; one merely too long for its
// chunk libsndfile skips, and the file encodes.
TEST(L3encListChunkInput, EntryOfTwoGibibytesOrMoreIsRefusedAtOnce) {
  struct Case {
    const char* name;
    const char* replaced;  // the marker that becomes an unknown one
    std::uint32_t size;    // written after it
    bool refused;
  };
  const Case cases[] = {
      {"entry stepping back onto itself", "INAM", 0xFFFFFFF8u, true},
      {"entry stepping back further", "INAM", 0xFFFFFFF0u, true},
      {"entry of 2 GiB", "INAM", 0x80000000u, true},
      {"list type stepping back onto itself", "INFO", 0xFFFFFFF8u, true},
      {"entry too long for its chunk", "INAM", 0x1000u, false},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string input = dir.path() + "in.wav", output = dir.path() + "out.mp3";
    writeWav(input, tone(44100, 2, 0.1), 2, 44100, SF_FORMAT_WAV | SF_FORMAT_PCM_16,
             {{SF_STR_TITLE, "Low Tone"}});
    std::string bytes = ReadFile(input);
    const std::size_t marker = bytes.find(c.replaced);
    ASSERT_NE(marker, std::string::npos);
    bytes.replace(marker, 4, "ITVK");
    for (int i = 0; i < 4; ++i) bytes[marker + 4 + i] = static_cast<char>(c.size >> (8 * i));
    WriteFile(input, bytes);

    const RunResult run = waitL3enc(startL3enc({input, output, "-br", "128000"}, dir.path()), dir.path(), 30);
    EXPECT_TRUE(run.exited) << c.name;
    EXPECT_EQ(run.exitCode, c.refused ? 1 : 0) << c.name << ": " << run.err;
    if (c.refused) {
      expectOneLineFailure(run.err, "in.wav: bad WAVE header: the LIST chunk entry at byte");
      EXPECT_FALSE(fileExists(output)) << c.name;
    }
    EXPECT_FALSE(fileExists(output + ".part")) << c.name;
  }
}

}  // namespace
}  // namespace tonvik::test
