// An input that changes under its job, with "Erase Files after Encoding" on,
// the real launcher and the real l3enc, one job at a time and three at
// once: a WAV still being copied into place, one whose header leaves its
// length open and that grows, one replaced by a rename, rewritten or
// written to in place, one cut short for good; mid-job, and once the
// encoder has ended but before the run has looked. None may be erased,
// since no MP3 of that very file, whole, exists: l3enc fails the job, or
// the run keeps the input and says why.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>
#include <unistd.h>

#include "tests/encoding/pipeline_fault_fixture.h"
#include "tests/l3enc/sound_fixtures.h"
#include "tests/proc_stat.h"
#include "tests/temp_dir.h"
#include "tests/wait_until.h"

namespace tonvik::test {
namespace {

namespace fs = std::filesystem;

enum class Change {
  GrowsAsACopy,        // the header declares it whole; the rest comes once l3enc has it open
  GrowsWithOpenLength, // the header says 0xFFFFFFFF, as streaming recorders write; grows mid-job
  ReplacedByRename,    // another WAV written beside it and renamed over it mid-job
  RewrittenInPlace,    // truncated and written anew (cp over it) mid-job
  WrittenToInPlace,    // some samples changed, its size kept, mid-job
  CutShort,            // cut short before the run, for good
};

// Mid-job, l3enc is paused part-way; after the end, the encoder has
// ended but the run has not yet looked.
enum class When { MidJob, AfterTheEncoderEnded };

// Who keeps the input: l3enc fails the job, and the run reports that; or
// the job ends with the banner and the run itself keeps the input; or
// either, where l3enc may or may not notice the change.
enum class Outcome { EncoderFails, RunKeepsIt, Either };

struct InputChange {
  std::string name;
  Change change;
  When when;
  Outcome outcome;
  int jobsAtOnce = 1;
};

void PrintTo(const InputChange& c, std::ostream* os) { *os << c.name; }

class InputChangedUnderItsJob : public PipelineRun, public ::testing::WithParamInterface<InputChange> {};

constexpr double kVictimSeconds = 300;  // a second or two for l3enc: long enough to be caught mid-job
constexpr double kOtherSeconds = 30;

// Offset of the data chunk's size field in a WAV that writeWav made.
// Whether the process has the file open, or is gone (then it never will).
bool hasOpenOrEnded(pid_t pid, const std::string& path) {
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  std::error_code error;
  if (!ProcessAlive(pid)) return true;
  for (const fs::directory_entry& fd : fs::directory_iterator(fds, error)) {
    std::error_code ignored;
    if (fs::read_symlink(fd.path(), ignored) == fs::path(path)) return true;
  }
  return false;
}

TEST_P(InputChangedUnderItsJob, IsKeptAndNothingPassesForItsMp3) {
  const InputChange& c = GetParam();
  const Input before = wav("before.wav", 0.5), after = wav("after.wav", 1.5);
  Input victim = wav("victim.wav", kVictimSeconds);
  const std::string whole = ReadFile(victim.path);
  const std::string other = [&] {
    const Input made = wav("other.wav", kOtherSeconds);
    std::string bytes = ReadFile(made.path);
    fs::remove(made.path);
    return bytes;
  }();
  // What the input holds once the test is done with it.
  std::string expected = whole;
  const std::size_t header = dataSizeField(whole) + 4;
  // The first 100 s of sound: what a copy has written when the job starts.
  const std::size_t firstPart = header + 100 * 44100 * 4;

  switch (c.change) {
    case Change::GrowsAsACopy:
      WriteFile(victim.path, whole.substr(0, firstPart));
      break;
    case Change::GrowsWithOpenLength:
      expected.replace(dataSizeField(whole), 4, "\xff\xff\xff\xff");
      WriteFile(victim.path, expected.substr(0, firstPart));
      victim.seconds = 100;  // what is there when l3enc opens it
      break;
    case Change::CutShort:
      expected = whole.substr(0, firstPart);
      WriteFile(victim.path, expected);
      break;
    default:
      break;
  }
  for (const Input& input : {before, victim, after}) list.append(input.path);

  startRun(c.jobsAtOnce, true);
  ASSERT_TRUE(stepUntil([&] { return sessions.pidOf(victim.path) != 0; }));
  const pid_t pid = sessions.pidOf(victim.path);
  const std::string mp3 = mp3Of(victim);
  const auto pauseForTheChange = [&] {
    if (c.when == When::MidJob) return StopMidWrite(pid, mp3 + ".part", mp3);
    // Not a step meanwhile: the run hears of the end only at the next one.
    return WaitUntil([&] { return !ProcessAlive(pid); }, std::chrono::seconds(120));
  };
  switch (c.change) {
    case Change::GrowsAsACopy:
      ASSERT_TRUE(WaitUntil([&] { return hasOpenOrEnded(pid, victim.path); }));
      AppendFile(victim.path, whole.substr(firstPart));
      break;
    case Change::GrowsWithOpenLength:
      ASSERT_TRUE(pauseForTheChange()) << "the job ended before the change";
      AppendFile(victim.path, expected.substr(firstPart));
      break;
    case Change::ReplacedByRename:
      ASSERT_TRUE(pauseForTheChange()) << "the job ended before the change";
      WriteFile(dir.path() + ".new", other);
      fs::rename(dir.path() + ".new", victim.path);
      expected = other;
      break;
    case Change::RewrittenInPlace:
      ASSERT_TRUE(pauseForTheChange()) << "the job ended before the change";
      WriteFile(victim.path, other);
      expected = other;
      break;
    case Change::WrittenToInPlace: {
      ASSERT_TRUE(pauseForTheChange()) << "the job ended before the change";
      const std::string silence(4096, '\0');
      std::FILE* file = std::fopen(victim.path.c_str(), "r+b");
      ASSERT_NE(file, nullptr);
      std::fseek(file, static_cast<long>(whole.size() - silence.size()), SEEK_SET);
      std::fwrite(silence.data(), 1, silence.size(), file);
      std::fclose(file);
      expected.replace(whole.size() - silence.size(), silence.size(), silence);
      break;
    }
    case Change::CutShort:
      break;
  }
  ::kill(pid, SIGCONT);
  ASSERT_TRUE(runToIdle());

  ASSERT_TRUE(fs::exists(victim.path)) << "erased";
  EXPECT_TRUE(ReadFile(victim.path) == expected) << "the input is not as the test left it";
  expectNothingLostAndIdle({before, victim, after});
  // The good jobs beside it were erased when their own MP3 was whole; with
  // one job at a time the one after a failure never started.
  EXPECT_FALSE(fs::exists(before.path));
  EXPECT_FALSE(fs::exists(mp3 + ".part"));

  const std::vector<std::string> texts = failureTexts();
  ASSERT_EQ(texts.size(), 1u) << ::testing::PrintToString(texts);
  EXPECT_NE(texts[0].find(victim.path), std::string::npos) << texts[0];
  const bool keptByTheRun = texts[0].rfind("Not erased: " + victim.path + ": ", 0) == 0;
  if (c.outcome != Outcome::Either) {
    EXPECT_EQ(keptByTheRun, c.outcome == Outcome::RunKeepsIt) << texts[0];
  }
  if (keptByTheRun) {
    EXPECT_EQ(texts[0].find('\n'), std::string::npos) << "one line: " << texts[0];
  } else {
    EXPECT_FALSE(fs::exists(mp3)) << "an MP3 of part of the input";
  }
  EXPECT_EQ(fs::exists(after.path), !keptByTheRun && c.jobsAtOnce == 1);
}

using enum Change;
using enum When;
using enum Outcome;

const InputChange kChanges[] = {
    {"GrowsAsACopy", GrowsAsACopy, MidJob, EncoderFails},
    {"CutShort", CutShort, MidJob, EncoderFails},
    {"ReplacedByRename", ReplacedByRename, MidJob, RunKeepsIt},
    {"GrowsWithOpenLength", GrowsWithOpenLength, MidJob, Either},
    {"RewrittenInPlace", RewrittenInPlace, MidJob, Either},
    {"WrittenToInPlace", WrittenToInPlace, MidJob, Either},
    {"ReplacedByRenameOnceEncoded", ReplacedByRename, AfterTheEncoderEnded, RunKeepsIt},
    {"GrowsWithOpenLengthOnceEncoded", GrowsWithOpenLength, AfterTheEncoderEnded, RunKeepsIt},
    {"RewrittenInPlaceOnceEncoded", RewrittenInPlace, AfterTheEncoderEnded, RunKeepsIt},
    {"WrittenToInPlaceOnceEncoded", WrittenToInPlace, AfterTheEncoderEnded, RunKeepsIt},
};

// Each change with its job alone, and beside two others.
std::vector<InputChange> aloneAndBesideOthers() {
  std::vector<InputChange> cases;
  for (const InputChange& change : kChanges) {
    cases.push_back(change);
    InputChange beside = change;
    beside.name += "BesideOthers";
    beside.jobsAtOnce = 3;
    cases.push_back(beside);
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, InputChangedUnderItsJob, ::testing::ValuesIn(aloneAndBesideOthers()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tonvik::test
