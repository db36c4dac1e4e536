// l3enc on outputs that cannot take a plain file, long names, and writes
// that fail: the output that was there stays what it was, no part file is
// left, and the one line on standard error names OUTPUT as the user gave it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "outside/encoder_interface.h"
#include "tests/l3enc/l3enc_child.h"
#include "tests/l3enc/l3enc_outcome.h"
#include "tests/l3enc/mp3_probe.h"
#include "tests/l3enc/run_l3enc.h"
#include "tests/l3enc/sound_fixtures.h"
#include "tests/temp_dir.h"
#include "tests/wait_until.h"

namespace tonvik::test {
namespace {

namespace fs = std::filesystem;

const std::string kOldOutput = "an MP3 from an earlier run";

// Readable by the user nobody, for the runs that drop root.
std::string openDirWithInput(const TempDir& dir, double seconds = 0.3) {
  fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
  writeRaw(dir.path() + "in.pcm", tone(44100, 2, seconds));
  fs::permissions(dir.path() + "in.pcm", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                             fs::perms::others_read);
  return dir.path() + "in.pcm";
}

struct KindOfFile {
  fs::file_type type;
  dev_t device;
};

KindOfFile kindOf(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return {fs::file_type::not_found, 0};
  return {fs::symlink_status(path).type(), st.st_rdev};
}

struct NotAFileCase {
  const char* name;
  // Makes what OUTPUT names and returns OUTPUT.
  std::function<std::string(const std::string& dir)> make;
  // As nobody, a run that did try to replace /dev/null could not.
  bool asNobody;
};

const NotAFileCase kNotAFile[] = {
    {"NamedPipe", [](auto& d) { ::mkfifo((d + "out.mp3").c_str(), 0644); return d + "out.mp3"; }, false},
    {"DeviceNode", [](auto&) { return std::string("/dev/null"); }, true},
    {"LinkToADevice", [](auto& d) { fs::create_symlink("/dev/null", d + "out.mp3"); return d + "out.mp3"; }, false},
};

void PrintTo(const NotAFileCase& c, std::ostream* os) { *os << c.name; }

class NotAFileOutputTest : public ::testing::TestWithParam<NotAFileCase> {};

TEST_P(NotAFileOutputTest, IsRefusedAndStaysWhatItWas) {
  const NotAFileCase& c = GetParam();
  TempDir dir;
  const std::string input = openDirWithInput(dir);
  const std::string output = c.make(dir.path());
  const KindOfFile before = kindOf(output);
  const auto filesBefore = snapshot(dir.path());

  const RunResult run = waitL3enc(
      startL3encSetUp({input, output, "-br", "128000"}, dir.path(), {.asNobody = c.asNobody}), dir.path());
  EXPECT_TRUE(run.exited);
  EXPECT_EQ(run.exitCode, 1);
  expectOneLineFailure(run.err, output + ": not a regular file");
  const KindOfFile after = kindOf(output);
  EXPECT_EQ(after.type, before.type);
  EXPECT_EQ(after.device, before.device);
  EXPECT_FALSE(fileExists(output + ".part"));
  EXPECT_EQ(snapshot(dir.path()), filesBefore);
}

INSTANTIATE_TEST_SUITE_P(L3enc, NotAFileOutputTest, ::testing::ValuesIn(kNotAFile),
                         [](const auto& info) { return std::string(info.param.name); });

// A name as long as the file system allows still encodes: ".part" on top
// of it would not fit, so the part file has to be named otherwise.
class LongOutputNameTest : public ::testing::TestWithParam<const char*> {};

TEST_P(LongOutputNameTest, EncodesAndLeavesOnlyTheMp3) {
  TempDir dir;
  const std::string input = openDirWithInput(dir);
  const long nameMax = ::pathconf(dir.path().c_str(), _PC_NAME_MAX);
  if (nameMax != 255) GTEST_SKIP() << "names here may be " << nameMax << " bytes, not 255";
  const std::string unit = GetParam();
  std::string name;
  while (name.size() + unit.size() <= 255 - 4) name += unit;
  name += std::string(255 - 4 - name.size(), 'x') + ".mp3";
  ASSERT_EQ(name.size(), 255u);
  const std::string output = dir.path() + name;

  const RunResult run = runL3enc({input, output, "-br", "128000"}, dir.path());
  ASSERT_TRUE(run.exited && run.exitCode == 0) << run.err;
  EXPECT_EQ(run.err, std::string(kEncoderBanner) + "\n\n");
  EXPECT_TRUE(probeMp3(output).valid);
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir.path())) left.push_back(entry.path().filename().string());
  std::vector<std::string> expected = {"in.pcm", "l3enc.err", "l3enc.out", name};
  std::sort(left.begin(), left.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(left, expected) << "a part file is left";
}

INSTANTIATE_TEST_SUITE_P(L3enc, LongOutputNameTest, ::testing::Values("a", "\xC3\xA9" /* é */, "\xE2\x82\xAC" /* € */),
                         [](const auto& info) { return std::to_string(std::string(info.param).size()) + "ByteLetters"; });

// Stopped while writing under that shortened part name, the run still
// finds its part and removes it.
TEST(L3encLongOutputName, StoppedRunLeavesNothing) {
  TempDir dir;
  const std::string input = openDirWithInput(dir, 180);
  if (::pathconf(dir.path().c_str(), _PC_NAME_MAX) != 255) GTEST_SKIP() << "names here are not 255 bytes";
  const std::string output = dir.path() + std::string(251, 'a') + ".mp3";
  const auto entries = [&] {
    return std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator());
  };
  const auto before = snapshot(dir.path());

  const pid_t pid = startL3enc({input, output, "-br", "128000"}, dir.path());
  ASSERT_GT(pid, 0);
  // in.pcm and the two reports, then the part file.
  ASSERT_TRUE(WaitUntil([&] { return entries() > 3; }, std::chrono::seconds(60))) << "no part file appeared";
  ::kill(pid, SIGHUP);
  const RunResult run = waitL3enc(pid, dir.path(), 60);
  EXPECT_EQ(run.signal, SIGHUP) << "it finished before the signal came";
  expectOneLineFailure(run.err, output + ": stopped by signal");
  EXPECT_EQ(snapshot(dir.path()), before);
}

struct WriteFailureCase {
  const char* name;
  std::function<void(const std::string& dir)> prepare;
  const char* output;  // under the test's directory
  L3encChildSetup setup;
  const char* reason;  // after OUTPUT
};

const WriteFailureCase kWriteFailures[] = {
    {"DirectoryMissing", [](auto&) {}, "nowhere/out.mp3", {},
     ": cannot create the output: No such file or directory"},
    {"DirectoryNotWritable", [](auto& d) {
       fs::create_directory(d + "locked");
       WriteFile(d + "locked/out.mp3", kOldOutput);
       ::chmod((d + "locked").c_str(), 0555);
     }, "locked/out.mp3", {.asNobody = true}, ": cannot create the output: Permission denied"},
    // SIGXFSZ would kill l3enc outright, with the part file left behind.
    {"FileSizeLimit", [](auto& d) { WriteFile(d + "out.mp3", kOldOutput); }, "out.mp3", {.fileSizeLimit = 20000},
     ": cannot write the output: File too large"},
};

void PrintTo(const WriteFailureCase& c, std::ostream* os) { *os << c.name; }

class WriteFailureTest : public ::testing::TestWithParam<WriteFailureCase> {};

TEST_P(WriteFailureTest, SaysSoNamingOutputAndLeavesNoPart) {
  const WriteFailureCase& c = GetParam();
  TempDir dir;
  // Long enough that the file-size limit is met midway.
  const std::string input = openDirWithInput(dir, 5);
  c.prepare(dir.path());
  const std::string output = dir.path() + c.output;
  const auto before = snapshot(dir.path());

  const RunResult run = waitL3enc(startL3encSetUp({input, output, "-br", "128000"}, dir.path(), c.setup), dir.path());
  ::chmod((dir.path() + "locked").c_str(), 0755);
  ASSERT_TRUE(run.exited) << "ended by signal " << run.signal;
  EXPECT_EQ(run.exitCode, 1);
  expectOneLineFailure(run.err, output + c.reason);
  EXPECT_EQ(run.err.find(".part"), std::string::npos) << run.err;
  EXPECT_EQ(snapshot(dir.path()), before) << "files changed";
}

INSTANTIATE_TEST_SUITE_P(L3enc, WriteFailureTest, ::testing::ValuesIn(kWriteFailures),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tonvik::test
