// The grabbed file when things around it go wrong: something already at the
// part file's name (a planted link must never be written through), a disk
// that fills up or a file-size limit at the first byte and midway, and a
// standard output nobody reads any more. A failure is one line on standard
// error, an ordinary exit and no part file; nothing kills leech unheard.
#include "leech_run.h"
#include "write_fault_run.h"

#include <gtest/gtest.h>
#include "tests/l3enc/sound_fixtures.h"
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <optional>

namespace leechtest {
namespace {

bool isRegularFile(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool nameExists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

std::optional<std::string> contentsOf(const std::string& path) {
  if (!isRegularFile(path)) return std::nullopt;
  return readBytes(path);
}

std::string sizeText(const std::optional<std::string>& contents) {
  return contents ? std::to_string(contents->size()) + " bytes" : "absent";
}

// What is at PREFIX_01.wav.part before the grab starts; victim is a file
// beside it that a link can point at.
using Plant = void (*)(const std::string& part, const std::string& victim);

struct PlantCase {
  const char* name;
  Plant plant;
  bool grabs;  // the grab replaces what was there; otherwise it refuses
};

void PrintTo(const PlantCase& c, std::ostream* os) { *os << c.name; }

class PlantedAtPartName : public testing::TestWithParam<PlantCase> {};

// A grab killed outright (SIGKILL, a power cut) leaves its part file, and
// the next grab of that track must not fail for ever on it: what is at the
// name is replaced, never written through. Only a directory is refused.
TEST_P(PlantedAtPartName, IsReplacedNotWrittenThrough) {
  const PlantCase& c = GetParam();
  const std::string dir = freshDir();
  const std::string part = dir + "T_01.wav.part";
  const std::string victim = dir + "victim";
  c.plant(part, victim);
  const std::optional<std::string> victimBefore = contentsOf(victim);

  const LeechRun run = runLeech({imageDir() + "tones.cue", "t", "1", dir + "T"});

  const std::optional<std::string> victimAfter = contentsOf(victim);
  EXPECT_TRUE(victimAfter == victimBefore) << "written through the part name: the victim was "
                                           << sizeText(victimBefore) << ", is " << sizeText(victimAfter);
  if (c.grabs) {
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_FALSE(nameExists(part));
    ASSERT_TRUE(isRegularFile(dir + "T_01.wav")) << "the track is not a file of its own";
    EXPECT_TRUE(tonvik::test::readWavSamples(dir + "T_01.wav") == fixtures::trackSamples(fixtures::tonesImage(), 1));
  } else {
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_EQ(lines(run.err).size(), 1u) << run.err;
    EXPECT_NE(run.err.find(part), std::string::npos) << run.err;
    EXPECT_FALSE(nameExists(dir + "T_01.wav"));
    EXPECT_TRUE(nameExists(part)) << "leech removed what it did not make";
  }
}

void writeVictim(const std::string& victim) { std::ofstream(victim) << "not leech's to touch\n"; }

const PlantCase kPlantCases[] = {
    {"LinkToAFile",
     [](const std::string& part, const std::string& victim) {
       writeVictim(victim);
       ASSERT_EQ(::symlink(victim.c_str(), part.c_str()), 0);
     },
     true},
    {"DanglingLink",  // followed, it would create the victim
     [](const std::string& part, const std::string& victim) {
       ASSERT_EQ(::symlink(victim.c_str(), part.c_str()), 0);
     },
     true},
    {"HardLinkToAFile",
     [](const std::string& part, const std::string& victim) {
       writeVictim(victim);
       ASSERT_EQ(::link(victim.c_str(), part.c_str()), 0);
     },
     true},
    {"StalePartFile",
     [](const std::string& part, const std::string&) {
       std::ofstream(part) << std::string(100000, 'x');
     },
     true},
    {"Directory",
     [](const std::string& part, const std::string&) {
       ASSERT_TRUE(std::filesystem::create_directory(part));
     },
     false},
};

INSTANTIATE_TEST_SUITE_P(Cases, PlantedAtPartName, testing::ValuesIn(kPlantCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct WriteFaultCase {
  const char* name;
  WriteFault fault;
  long room;           // bytes leech may still write
  const char* reason;  // in the one line on standard error
};

void PrintTo(const WriteFaultCase& c, std::ostream* os) { *os << c.name; }

class OutOfSpace : public testing::TestWithParam<WriteFaultCase> {};

// The WAV header fails at 0 bytes; with room for it, the first second of
// samples fails partway.
TEST_P(OutOfSpace, FailsInOneLineWithNoPartFile) {
  const WriteFaultCase& c = GetParam();
  const std::string out = freshDir();
  const WriteFaultRun run =
      runLeechWithWriteFault({imageDir() + "tones.cue", "t", "1", out + "T"}, out, c.fault, c.room);
  if (!run.skipped.empty()) GTEST_SKIP() << "no small disk to fill here: " << run.skipped;

  EXPECT_EQ(run.signal, 0) << "killed by signal " << run.signal;
  EXPECT_EQ(run.exitCode, 1) << run.err;
  ASSERT_EQ(lines(run.err).size(), 1u) << run.err;
  EXPECT_EQ(run.err.rfind("leech: track 1: cannot write " + out + "T_01.wav.part: ", 0), 0u) << run.err;
  EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
  EXPECT_TRUE(run.left.empty()) << "left behind: " << testing::PrintToString(run.left);
}

const WriteFaultCase kOutOfSpaceCases[] = {
    {"FileSizeLimitAtTheFirstByte", WriteFault::FileSizeLimit, 0, "File too large"},
    {"FileSizeLimitMidway", WriteFault::FileSizeLimit, 100000, "File too large"},
    {"FullDiskAtTheFirstByte", WriteFault::FullDisk, 0, "No space left on device"},
    {"DiskFullMidway", WriteFault::FullDisk, 32768, "No space left on device"},
};

INSTANTIATE_TEST_SUITE_P(Cases, OutOfSpace, testing::ValuesIn(kOutOfSpaceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Progress is only a log: the track is still whole, and SIGPIPE must not
// end the grab with its part file left.
TEST(StdoutReaderGone, GrabStillCompletes) {
  const std::string out = freshDir();
  const WriteFaultRun run = runLeechWithWriteFault({imageDir() + "tones.cue", "t", "2", out + "T"},
                                                   out, WriteFault::StdoutReaderGone);
  EXPECT_EQ(run.signal, 0) << "killed by signal " << run.signal;
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.left, std::vector<std::string>{"T_02.wav"});
  EXPECT_TRUE(tonvik::test::readWavSamples(out + "T_02.wav") == fixtures::trackSamples(fixtures::tonesImage(), 2));
}

}  // namespace
}  // namespace leechtest
