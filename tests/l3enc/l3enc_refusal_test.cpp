// l3enc on what it must refuse, and when it is stopped: one line on standard
// error naming the file and the reason, no banner, a non-zero exit, and not
// a byte written - no OUTPUT, no part file, an existing OUTPUT untouched.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>

#include "outside/encoder_interface.h"
#include "tests/l3enc/l3enc_outcome.h"
#include "tests/l3enc/run_l3enc.h"
#include "tests/l3enc/sound_fixtures.h"
#include "tests/temp_dir.h"

namespace tonvik::test {
namespace {

const std::string kOldOutput = "an MP3 from an earlier run";

std::string validWav(const std::string& dir) {
  writeWav(dir + "valid.wav", tone(44100, 2, 0.2), 2, 44100);
  return ReadFile(dir + "valid.wav");
}

struct RefusalCase {
  const char* name;
  // Makes the files in dir (which already holds out.mp3 from an earlier run).
  std::function<void(const std::string& dir)> prepare;
  // "@name" is dir + "name".
  std::vector<std::string> args;
  int exitCode;
  const char* reason;
  bool needsNonRoot = false;  // permissions do not hold back root
};

void rawInput(const std::string& d) { writeRaw(d + "in.pcm", tone(44100, 2, 0.2)); }
void wavInput(const std::string& d) { writeWav(d + "in.wav", tone(44100, 2, 0.2), 2, 44100); }

const RefusalCase kRefusals[] = {
    {"MissingInput", [](auto&) {}, {"@in.wav", "@out.mp3", "-br", "128000"}, 1, "in.wav: cannot open the input: No such file or directory"},
    {"UnreadableInput", [](auto& d) { wavInput(d); ::chmod((d + "in.wav").c_str(), 0); },
     {"@in.wav", "@out.mp3", "-br", "128000"}, 1, "in.wav: cannot open the input: Permission denied", true},
    {"InputIsADirectory", [](auto& d) { std::filesystem::create_directory(d + "sub"); },
     {"@sub", "@out.mp3", "-br", "128000"}, 1, "is a directory"},
    {"WavSwitchOnRawPcm", rawInput, {"@in.pcm", "@out.mp3", "-wav", "-br", "128000"}, 1, "in.pcm: not a RIFF WAVE file"},
    {"TruncatedHeader", [](auto& d) { WriteFile(d + "in.wav", validWav(d).substr(0, 30)); },
     {"@in.wav", "@out.mp3", "-wav", "-br", "128000"}, 1, "in.wav: bad WAVE header"},
    {"TruncatedHeaderWithoutWavSwitch", [](auto& d) { WriteFile(d + "in.wav", validWav(d).substr(0, 10)); },
     {"@in.wav", "@out.mp3", "-br", "128000"}, 1, "in.wav: bad WAVE header"},
    {"MalformedHeader", [](auto& d) {
       std::string bytes = validWav(d);
       bytes.replace(20, 2, std::string("\x55\x00", 2));  // no such sample format
       WriteFile(d + "in.wav", bytes);
     }, {"@in.wav", "@out.mp3", "-wav", "-br", "128000"}, 1, "in.wav: bad WAVE header"},
    {"RiffButNotWave", [](auto& d) { WriteFile(d + "in.avi", std::string("RIFF\x10\0\0\0AVI LIST\0\0\0\0", 20)); },
     {"@in.avi", "@out.mp3", "-br", "128000"}, 1, "in.avi: a RIFF file, but not RIFF WAVE"},
    {"UnknownSwitch", wavInput, {"@in.wav", "@out.mp3", "-br", "128000", "-joint"}, 2, "unknown switch -joint"},
    {"BitrateWithoutValue", wavInput, {"@in.wav", "@out.mp3", "-br"}, 2, "-br needs a value"},
    {"NoBitrate", wavInput, {"@in.wav", "@out.mp3", "-wav"}, 2, "no bit rate"},
    {"BitrateInKilobits", wavInput, {"@in.wav", "@out.mp3", "-br", "128"}, 2, "-br 128: not an MPEG-1 Layer III bit rate"},
    {"BitrateNotLayer3", wavInput, {"@in.wav", "@out.mp3", "-br", "144000"}, 2, "-br 144000: not an MPEG-1 Layer III bit rate"},
    {"ModeOtherThanMono", rawInput, {"@in.pcm", "@out.mp3", "-mod", "1", "-br", "128000"}, 2, "-mod 1"},
    {"SwitchTwice", rawInput, {"@in.pcm", "@out.mp3", "-br", "128000", "-br", "64000"}, 2, "-br is given twice"},
    {"PictureWithoutFile", wavInput, {"@in.wav", "@out.mp3", "-br", "128000", "--picture"}, 2, "--picture needs a file name"},
    {"PictureTwice", wavInput, {"@in.wav", "@out.mp3", "--picture", "@a.jpg", "-br", "128000", "--picture", "@b.jpg"}, 2,
     "--picture is given twice"},
    {"PictureOfEmptyName", wavInput, {"@in.wav", "@out.mp3", "-br", "128000", "--picture", ""}, 2, "--picture: an empty file name"},
    {"NoOutput", wavInput, {"@in.wav", "-br", "128000"}, 2, "INPUT and OUTPUT are both needed"},
    {"ThirdFile", wavInput, {"@in.wav", "@out.mp3", "@more.mp3", "-br", "128000"}, 2, "unexpected argument"},
    {"OutputIsInputByHardLink", [](auto& d) {
       wavInput(d);
       std::filesystem::remove(d + "out.mp3");
       std::filesystem::create_hard_link(d + "in.wav", d + "out.mp3");
     }, {"@in.wav", "@out.mp3", "-br", "128000"}, 1, "out.mp3: is the input file itself"},
    {"OutputIsInputBySymlink", [](auto& d) {
       wavInput(d);
       std::filesystem::create_directory_symlink(d, d + "again");
     }, {"@in.wav", "@again/in.wav", "-br", "128000"}, 1, "is the input file itself"},
    {"PartFileWouldBeInput", [](auto& d) { writeWav(d + "out.mp3.part", tone(44100, 2, 0.2), 2, 44100); },
     {"@out.mp3.part", "@out.mp3", "-br", "128000"}, 1, "out.mp3.part: is the input file itself"},
    {"OutputDirectoryMissing", wavInput, {"@in.wav", "@nowhere/out.mp3", "-br", "128000"}, 1,
     "nowhere/out.mp3: cannot create the output: No such file or directory"},
    {"OutputDirectoryNotWritable", [](auto& d) {
       wavInput(d);
       std::filesystem::create_directory(d + "locked");
       ::chmod((d + "locked").c_str(), 0555);
     }, {"@in.wav", "@locked/out.mp3", "-br", "128000"}, 1, "cannot create the output: Permission denied", true},
    {"OutputIsADirectory", [](auto& d) { wavInput(d); std::filesystem::create_directory(d + "sub"); },
     {"@in.wav", "@sub", "-br", "128000"}, 1, "sub: is a directory"},
    {"SampleRateNoMp3Carries", [](auto& d) { writeWav(d + "in.wav", tone(96000, 2, 0.2), 2, 96000); },
     {"@in.wav", "@out.mp3", "-wav", "-br", "128000"}, 1, "sample rate 96000 Hz cannot be carried by MP3"},
    {"SixChannels", [](auto& d) { writeWav(d + "in.wav", tone(44100, 6, 0.2), 6, 44100); },
     {"@in.wav", "@out.mp3", "-wav", "-br", "128000"}, 1, "6 channels; only mono and stereo"},
    {"SwapOn24BitSamples", [](auto& d) {
       writeWav(d + "in.wav", tone(44100, 2, 0.2), 2, 44100, SF_FORMAT_WAV | SF_FORMAT_PCM_24);
     }, {"@in.wav", "@out.mp3", "-wav", "-tfs", "-br", "128000"}, 1, "-tfs swaps the bytes of 16-bit samples"},
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class RefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusalTest, SaysWhyAndWritesNothing) {
  const RefusalCase& c = GetParam();
  if (c.needsNonRoot && ::geteuid() == 0) GTEST_SKIP() << "root reads and writes past permissions";
  TempDir dir;
  WriteFile(dir.path() + "out.mp3", kOldOutput);
  c.prepare(dir.path());
  std::vector<std::string> args;
  for (const std::string& arg : c.args) args.push_back(arg[0] == '@' ? dir.path() + arg.substr(1) : arg);
  const auto before = snapshot(dir.path());

  const RunResult run = runL3enc(args, dir.path());
  EXPECT_TRUE(run.exited);
  EXPECT_EQ(run.exitCode, c.exitCode);
  expectOneLineFailure(run.err, c.reason);
  EXPECT_EQ(snapshot(dir.path()), before) << "files changed";
  ::chmod((dir.path() + "locked").c_str(), 0755);
}

INSTANTIATE_TEST_SUITE_P(L3enc, RefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

// A part file left by a run that was killed outright does not block the
// next run, and is replaced by the finished file.
TEST(L3encPartFile, StalePartFromAKilledRunIsReplaced) {
  TempDir dir;
  wavInput(dir.path());
  WriteFile(dir.path() + "out.mp3.part", "half an MP3");
  const RunResult run = runL3enc({dir.path() + "in.wav", dir.path() + "out.mp3", "-br", "128000"}, dir.path());
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_FALSE(fileExists(dir.path() + "out.mp3.part"));
  EXPECT_EQ(ReadFile(dir.path() + "out.mp3").substr(0, 3), "\xFF\xFB\x90" /* MPEG-1 L3 128k */);
}

// A write that fails midway (here a file-size limit, as a full disk would)
// ends the run with the reason, and the part is removed.
TEST(L3encWriteFailure, FailedWriteMidwayRemovesThePart) {
  TempDir dir;
  writeRaw(dir.path() + "in.pcm", tone(44100, 2, 5));
  WriteFile(dir.path() + "out.mp3", kOldOutput);

  // The limit and the ignored SIGXFSZ (which makes write() fail with EFBIG
  // instead of killing) pass to the child; both are undone at once.
  struct rlimit old {};
  ::getrlimit(RLIMIT_FSIZE, &old);
  struct rlimit small = old;
  small.rlim_cur = 20000;
  auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  ::setrlimit(RLIMIT_FSIZE, &small);
  const pid_t pid = startL3enc({dir.path() + "in.pcm", dir.path() + "out.mp3", "-br", "128000"}, dir.path());
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, oldHandler);

  const RunResult run = waitL3enc(pid, dir.path());
  EXPECT_TRUE(run.exited);
  EXPECT_EQ(run.exitCode, 1);
  expectOneLineFailure(run.err, "out.mp3: cannot write the output: File too large");
  EXPECT_FALSE(fileExists(dir.path() + "out.mp3.part"));
  EXPECT_EQ(ReadFile(dir.path() + "out.mp3"), kOldOutput);
}

// Stopped midway, the way the front end stops a job (SIGTERM) or a user at
// the terminal (SIGINT): the part is removed and the old OUTPUT stays.
class StopTest : public ::testing::TestWithParam<int> {};

TEST_P(StopTest, LeavesNoOutputAndNoPartFile) {
  const int signal = GetParam();
  TempDir dir;
  // Minutes of sound, so the run is surely still going when the signal comes.
  writeRaw(dir.path() + "long.pcm", tone(44100, 2, 180));
  WriteFile(dir.path() + "out.mp3", kOldOutput);
  const std::string part = dir.path() + "out.mp3.part";

  const pid_t pid = startL3enc({dir.path() + "long.pcm", dir.path() + "out.mp3", "-br", "128000"}, dir.path());
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(waitForFile(part, 60)) << "no part file appeared";
  ::kill(pid, signal);
  const RunResult run = waitL3enc(pid, dir.path(), 60);

  EXPECT_FALSE(run.exited) << "exit code " << run.exitCode << ": it finished before the signal came";
  EXPECT_EQ(run.signal, signal);
  expectOneLineFailure(run.err, "stopped by signal");
  EXPECT_FALSE(fileExists(part));
  EXPECT_EQ(ReadFile(dir.path() + "out.mp3"), kOldOutput);
}

INSTANTIATE_TEST_SUITE_P(L3enc, StopTest, ::testing::Values(SIGTERM, SIGINT),
                         [](const auto& info) { return std::string(info.param == SIGTERM ? "SIGTERM" : "SIGINT"); });

}  // namespace
}  // namespace tonvik::test
